#include "search/resultbuild.h"

#include "data/connection.h"
#include "data/readinparts.h"
#include "data/rowwatch.h"

#include <QByteArray>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

ResultBuildWay g_way = ResultBuildWay::Measured;

// The keys of the last code build's rows, gathered as they are inserted, and the watch on
// WrkSurch from its commit on. Never destroyed: the watch must not outlive the watches' hub.
struct HeldReadings {
    BuiltReadings built;
    bool gathering = false;  // every row so far has its key
    bool complete = false;   // the last build was a code build that wrote every row
    qint64 assigned = 0, written = 0;
    sqlite3* db = nullptr;
    std::unique_ptr<RowWatch> watch;

    void drop() {
        watch.reset();
        db = nullptr;
        gathering = complete = false;
    }
    void start() {
        drop();
        built.keys.clear();
        built.readings.clear();
        built.sums = {};
        built.sumsKnown = true;
        assigned = written = 0;
        gathering = true;
    }
};
HeldReadings& held() {
    static HeldReadings* h = new HeldReadings;
    return *h;
}

// The age of a birth text "YYYY/MM/DD" on a day (its year, and its month * 100 + day), as
// the build statement worked it out: with length() = 10 and the first four characters
// digits, year - CAST(first four) - (CAST(characters 6-7 || 9-10 AS INTEGER) > that day);
// none otherwise or outside 0..99. Characters as SQLite counts them (a byte at or above
// 0xC0 takes its continuation bytes along; a text ends at a zero byte), CAST as it reads a
// number's beginning (blanks, a sign, digits). Only a text has an age (GLOB matches no
// blob).
std::optional<qint64> ageOf(const unsigned char* z, int bytes, qint64 year, qint64 mmdd) {
    if (!z) return std::nullopt;
    // Where each of the first eleven characters begins.
    const auto end = [&](int at) { return at >= bytes || z[at] == 0; };
    int starts[12];
    int n = 0, i = 0;
    while (!end(i) && n < 11) {
        starts[n++] = i;
        if (z[i++] >= 0xC0)
            while (!end(i) && (z[i] & 0xC0) == 0x80) ++i;
    }
    starts[n] = i;
    if (n != 10 || !end(i)) return std::nullopt;
    int born = 0;
    for (int c = 0; c < 4; ++c) {
        if (starts[c + 1] - starts[c] != 1 || z[starts[c]] < '0' || z[starts[c]] > '9')
            return std::nullopt;
        born = born * 10 + (z[starts[c]] - '0');
    }
    // The number ends at the first byte that is not a blank, a sign or a digit, so the bytes
    // past the first sixteen (a character can be as long as its continuation bytes) never
    // count.
    char md[16];
    int m = 0;
    for (int c : {5, 6, 8, 9})
        for (int b = starts[c]; b < starts[c + 1] && m < int(sizeof md); ++b) md[m++] = char(z[b]);
    int k = 0;
    while (k < m && (md[k] == ' ' || (md[k] >= '\t' && md[k] <= '\r'))) ++k;
    bool negative = false;
    if (k < m && (md[k] == '-' || md[k] == '+')) negative = md[k++] == '-';
    qint64 value = 0;
    while (k < m && md[k] >= '0' && md[k] <= '9') value = value * 10 + (md[k++] - '0');
    if (negative) value = -value;
    const qint64 age = year - born - (value > mmdd ? 1 : 0);
    if (age < 0 || age > 99) return std::nullopt;
    return age;
}

// Whether a stored time "YYYY-MM-DD HH:MM:SS" or day "YYYY-MM-DD" has every part in range
// (a day the month has, hours to 23): date() then answers its first ten characters.
bool plainDay(const char* z, int n) {
    if (!z || (n != 10 && n != 19)) return false;
    const char* form = n == 10 ? "dddd-dd-dd" : "dddd-dd-dd dd:dd:dd";
    for (int i = 0; i < n; ++i)
        if (form[i] == 'd' ? z[i] < '0' || z[i] > '9' : z[i] != form[i]) return false;
    const auto num = [z](int at, int len) {
        int v = 0;
        for (int i = at; i < at + len; ++i) v = v * 10 + (z[i] - '0');
        return v;
    };
    const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > QDate(y, m, 1).daysInMonth()) return false;
    return n == 10 || (num(11, 2) <= 23 && num(14, 2) <= 59 && num(17, 2) <= 59);
}

void resultAge(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_null(ctx);
    const unsigned char* z = sqlite3_value_text(argv[0]);
    const std::optional<qint64> age =
        ageOf(z, sqlite3_value_bytes(argv[0]), sqlite3_value_int64(argv[1]),
              sqlite3_value_int64(argv[2]));
    if (!age) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, *age);
}

// The day of a plain stored time or day; Null for anything else, which date() is left to
// read (other forms, parts past their range).
void resultDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_null(ctx);
    const auto* z = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!plainDay(z, sqlite3_value_bytes(argv[0]))) return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, z, 10, SQLITE_TRANSIENT);
}

// A value met that only SQL works out here; the statement builds instead.
struct OddValue {};

// A stored value as read: its kind, and its number or its bytes in the reader's arena.
struct Cell {
    int type = SQLITE_NULL;
    union {
        qint64 i;
        double r;
    };
    quint32 off = 0, len = 0;
    Cell() : i(0) {}
};

void take(sqlite3_stmt* st, int col, Cell& c, std::string& arena) {
    c.type = sqlite3_column_type(st, col);
    c.off = quint32(arena.size());
    c.len = 0;
    switch (c.type) {
    case SQLITE_INTEGER: c.i = sqlite3_column_int64(st, col); break;
    case SQLITE_FLOAT: c.r = sqlite3_column_double(st, col); break;
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        c.len = quint32(sqlite3_column_bytes(st, col));
        arena.append(p, c.len);
        break;
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
        c.len = quint32(sqlite3_column_bytes(st, col));
        if (c.len) arena.append(p, c.len);
        break;
    }
    default: break;
    }
}

// Texts compared as the BINARY collation does: bytes, then the shorter first.
int compareBytes(const char* a, quint32 na, const char* b, quint32 nb) {
    if (const int c = std::memcmp(a, b, std::min(na, nb))) return c;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

enum UserColumn {
    Name,
    Kana,
    Tantou,
    Tel,
    Birth,
    First,
    Point,
    Zip,
    Address1,
    Address2,
    Mail,
    Renmei,
    UserColumns
};

// One member as read: the customer row of the shop and the whole history's figures, and
// the row's worked-out values (its staff's name, days, points and age).
struct MemberRow {
    qint64 id = 0;
    bool found = false;
    Cell user[UserColumns];
    qint64 settled = 0, amount = 0, points = 0;
    Cell first, last;
    Cell staff, firstDay, lastDay;
    qint64 point = 0;
    qint64 age = -1;  // none
};

// A chunk of members as one reader read it.
struct Chunk {
    std::vector<MemberRow> rows;
    std::string arena;
};

class Statement3 {
public:
    Statement3(sqlite3* db, const char* sql) : m_db(db) {
        if (const int rc = sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr)) throwDbError(db, rc);
    }
    ~Statement3() { sqlite3_finalize(m_st); }
    Statement3(const Statement3&) = delete;
    Statement3& operator=(const Statement3&) = delete;
    sqlite3_stmt* get() const { return m_st; }
    // Steps once; true while a row is there.
    bool step() {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throwDbError(m_db, rc);
        return false;
    }
    void reset() {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
    void check(int rc) const {
        if (rc != SQLITE_OK) throwDbError(m_db, rc);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

// A value bound to a statement, as it is stored.
void bindCell(Statement3& into, int at, const Cell& c, const char* arena,
              sqlite3_destructor_type keep) {
    sqlite3_stmt* st = into.get();
    switch (c.type) {
    case SQLITE_INTEGER: into.check(sqlite3_bind_int64(st, at, c.i)); break;
    case SQLITE_FLOAT: into.check(sqlite3_bind_double(st, at, c.r)); break;
    case SQLITE_TEXT: into.check(sqlite3_bind_text(st, at, arena + c.off, int(c.len), keep)); break;
    case SQLITE_BLOB:
        into.check(c.len ? sqlite3_bind_blob(st, at, arena + c.off, int(c.len), keep)
                         : sqlite3_bind_zeroblob(st, at, 0));
        break;
    default: into.check(sqlite3_bind_null(st, at)); break;
    }
}

// The members of the chunk a reader reads, for result_chunk_member(x) on its connection:
// 1 when x is the number of one of them (a whole number), else 0. Each reading thread has its
// own connection, and sets its chunk while it reads (Held).
struct ChunkMembers {
    const qint64* ids;
    size_t n;
    static thread_local const ChunkMembers* current;
    struct Held {
        explicit Held(const ChunkMembers& m) { current = &m; }
        ~Held() { current = nullptr; }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
    };
    static void call(sqlite3_context* ctx, int, sqlite3_value** argv) {
        const ChunkMembers* m = current;
        if (!m || sqlite3_value_type(argv[0]) != SQLITE_INTEGER) return sqlite3_result_int(ctx, 0);
        sqlite3_result_int(
            ctx, std::binary_search(m->ids, m->ids + m->n, qint64(sqlite3_value_int64(argv[0]))));
    }
};
thread_local const ChunkMembers* ChunkMembers::current = nullptr;

// A connection's statements can call result_chunk_member once this is done.
sqlite3* withChunkMembers(sqlite3* db) {
    if (const int rc =
            sqlite3_create_function_v2(db, "result_chunk_member", 1, SQLITE_UTF8, nullptr,
                                       &ChunkMembers::call, nullptr, nullptr, nullptr))
        throwDbError(db, rc);
    return db;
}

// Reads members' customer rows and figures on one connection, and works out each row's
// values as the build statement does.
class MemberReader {
public:
    MemberReader(sqlite3* db, int shop, const QDate& today)
        : m_user(withChunkMembers(db),
                 "SELECT User_Name, User_Kana, User_Tantou, User_Tel, User_Birth, User_First, "
                 "User_Point, User_Zip, User_Address1, User_Address2, User_SendAddress, "
                 "User_RenmeiF FROM TblUser WHERE User_TenpoCD = ?1 AND User_ID = ?2"),
          m_figures(db, "SELECT URaiten_Suu, URaiten_Kingaku, URaiten_Point, URaiten_First, "
                        "URaiten_Last FROM TblUserRaiten WHERE URaiten_User = ?1"),
          m_staff(db, "SELECT Tantou_Sei FROM TblTantou WHERE Tantou_TenpoCD = ?1 AND "
                      "Tantou_ID = ?2"),
          m_date(db, "SELECT date(?1)"),
          m_members(db, "SELECT User_ID, User_Name, User_Kana, User_Tantou, User_Tel, User_Birth, "
                        "User_First, User_Point, User_Zip, User_Address1, User_Address2, "
                        "User_SendAddress, User_RenmeiF FROM TblUser WHERE User_TenpoCD = ?1 AND "
                        "User_ID BETWEEN ?2 AND ?3 AND result_chunk_member(User_ID) ORDER BY "
                        "User_ID"),
          m_membersFigures(db, "SELECT URaiten_User, URaiten_Suu, URaiten_Kingaku, URaiten_Point, "
                               "URaiten_First, URaiten_Last FROM TblUserRaiten WHERE URaiten_User "
                               "BETWEEN ?1 AND ?2 AND result_chunk_member(URaiten_User) ORDER BY "
                               "URaiten_User"),
          m_shop(shop), m_year(today.year()), m_mmdd(today.month() * 100 + today.day()) {}

    // The members in order, each once (a chunk of readMembers'). Where they lie close together
    // their rows are read by one range of each table, the others in it passed over by the key
    // alone; else each by its key.
    void read(const qint64* ids, size_t n, Chunk& out) {
        qint64 span = 0;
        if (n > 0 && !__builtin_sub_overflow(ids[n - 1], ids[0], &span) && span < qint64(4 * n))
            return readClose(ids, n, out);
        readEach(ids, n, out);
    }

private:
    void readEach(const qint64* ids, size_t n, Chunk& out) {
        out.rows.resize(n);
        out.arena.clear();
        for (size_t k = 0; k < n; ++k) {
            MemberRow& row = out.rows[k];
            row = MemberRow();
            row.id = ids[k];
            m_user.reset();
            m_user.check(sqlite3_bind_int64(m_user.get(), 1, m_shop));
            m_user.check(sqlite3_bind_int64(m_user.get(), 2, row.id));
            if (!m_user.step()) continue;
            row.found = true;
            for (int c = 0; c < UserColumns; ++c) take(m_user.get(), c, row.user[c], out.arena);
            m_user.reset();
            m_figures.reset();
            m_figures.check(sqlite3_bind_int64(m_figures.get(), 1, row.id));
            while (m_figures.step()) addFigures(m_figures.get(), 0, row, out.arena);
            m_figures.reset();
            shape(row, out.arena);
        }
    }

    // As readEach, each table read once over the chunk's numbers: only the members' rows are
    // fetched (their numbers are told from the index, result_chunk_member), in member order.
    void readClose(const qint64* ids, size_t n, Chunk& out) {
        out.rows.resize(n);
        out.arena.clear();
        for (size_t k = 0; k < n; ++k) {
            out.rows[k] = MemberRow();
            out.rows[k].id = ids[k];
        }
        ChunkMembers members{ids, n};
        m_members.reset();
        m_members.check(sqlite3_bind_int64(m_members.get(), 1, m_shop));
        m_members.check(sqlite3_bind_int64(m_members.get(), 2, ids[0]));
        m_members.check(sqlite3_bind_int64(m_members.get(), 3, ids[n - 1]));
        size_t k = 0;
        {
            const ChunkMembers::Held held(members);
            while (m_members.step()) {
                sqlite3_stmt* st = m_members.get();
                const qint64 id = sqlite3_column_int64(st, 0);
                while (k < n && ids[k] < id) ++k;
                if (k == n) break;
                if (ids[k] != id) continue;
                MemberRow& row = out.rows[k];
                row.found = true;
                for (int c = 0; c < UserColumns; ++c) take(st, c + 1, row.user[c], out.arena);
            }
            m_members.reset();
            m_membersFigures.reset();
            m_membersFigures.check(sqlite3_bind_int64(m_membersFigures.get(), 1, ids[0]));
            m_membersFigures.check(sqlite3_bind_int64(m_membersFigures.get(), 2, ids[n - 1]));
            k = 0;
            while (m_membersFigures.step()) {
                sqlite3_stmt* st = m_membersFigures.get();
                const qint64 id = sqlite3_column_int64(st, 0);
                while (k < n && ids[k] < id) ++k;
                if (k == n) break;
                if (ids[k] != id) continue;
                MemberRow& row = out.rows[k];
                if (row.found) addFigures(st, 1, row, out.arena);
            }
            m_membersFigures.reset();
        }
        for (MemberRow& row : out.rows)
            if (row.found) shape(row, out.arena);
    }

    // One figures row (settled, amount, points, first, last from column `at` on) added to the
    // member's: SUM of whole numbers, MIN and MAX of texts, as the statement sums them; an
    // overflow is left to the statement, which reports it.
    static void addFigures(sqlite3_stmt* st, int at, MemberRow& row, std::string& arena) {
        for (int c = 0; c < 3; ++c)
            if (sqlite3_column_type(st, at + c) != SQLITE_INTEGER) throw OddValue();
        if (__builtin_add_overflow(row.settled, sqlite3_column_int64(st, at), &row.settled) ||
            __builtin_add_overflow(row.amount, sqlite3_column_int64(st, at + 1), &row.amount) ||
            __builtin_add_overflow(row.points, sqlite3_column_int64(st, at + 2), &row.points))
            throw OddValue();
        extreme(st, at + 3, row.first, arena, -1);
        extreme(st, at + 4, row.last, arena, 1);
    }

    // MIN (side -1) or MAX (side 1) of texts, Nulls left out.
    static void extreme(sqlite3_stmt* st, int col, Cell& held, std::string& arena, int side) {
        const int type = sqlite3_column_type(st, col);
        if (type == SQLITE_NULL) return;
        if (type != SQLITE_TEXT) throw OddValue();
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        const auto n = quint32(sqlite3_column_bytes(st, col));
        if (held.type == SQLITE_TEXT &&
            compareBytes(p, n, arena.data() + held.off, held.len) * side <= 0)
            return;
        take(st, col, held, arena);
    }

    void shape(MemberRow& row, std::string& arena) {
        const Cell* u = row.user;
        // ifnull(User_Point, 0) + points in whole numbers; anything else is the statement's.
        if (u[Point].type == SQLITE_INTEGER)
            row.point = u[Point].i;
        else if (u[Point].type != SQLITE_NULL)
            throw OddValue();
        if (__builtin_add_overflow(row.point, row.points, &row.point)) throw OddValue();
        row.staff = staffName(u[Tantou], arena);
        row.firstDay = day(u[First], arena);
        if (row.firstDay.type == SQLITE_NULL) row.firstDay = day(row.first, arena);
        row.lastDay = day(row.last, arena);
        if (u[Birth].type == SQLITE_TEXT)
            if (const std::optional<qint64> age =
                    ageOf(reinterpret_cast<const unsigned char*>(arena.data() + u[Birth].off),
                          int(u[Birth].len), m_year, m_mmdd))
                row.age = *age;
    }

    // The staff's surname of the shop, by the customer's staff value as stored.
    Cell staffName(const Cell& c, std::string& arena) {
        Cell name;
        if (c.type == SQLITE_NULL) return name;
        if (c.type == SQLITE_INTEGER)
            if (const auto it = m_staffNames.find(c.i); it != m_staffNames.end()) {
                name = it->second.first;
                name.off = quint32(arena.size());
                arena.append(it->second.second);
                return name;
            }
        m_staff.reset();
        m_staff.check(sqlite3_bind_int64(m_staff.get(), 1, m_shop));
        bindCell(m_staff, 2, c, arena.data(), SQLITE_TRANSIENT);
        if (m_staff.step()) take(m_staff.get(), 0, name, arena);
        m_staff.reset();
        if (c.type == SQLITE_INTEGER)
            m_staffNames.emplace(c.i, std::make_pair(name, arena.substr(name.off, name.len)));
        return name;
    }

    // ifnull(result_day(x), date(x)).
    Cell day(const Cell& c, std::string& arena) {
        Cell d;
        if (c.type == SQLITE_NULL) return d;
        if (c.type == SQLITE_TEXT && plainDay(arena.data() + c.off, int(c.len))) {
            d = c;
            d.len = 10;
            return d;
        }
        m_date.reset();
        bindCell(m_date, 1, c, arena.data(), SQLITE_TRANSIENT);
        if (m_date.step()) take(m_date.get(), 0, d, arena);
        m_date.reset();
        return d;
    }

    Statement3 m_user, m_figures, m_staff, m_date, m_members, m_membersFigures;
    std::unordered_map<qint64, std::pair<Cell, std::string>> m_staffNames;
    int m_shop;
    qint64 m_year, m_mmdd;
};

// Inserts the rows as they were read and worked out.
class RowWriter {
public:
    explicit RowWriter(sqlite3* db)
        : m_db(db), m_insert(db, insertSql(1).constData()),
          m_batch(db, insertSql(kBatch).constData()) {}

    // The rows go in by kBatch in one statement (fewer steps of the statement machine), the
    // last few of a chunk one by one, all in member order.
    void write(const Chunk& chunk) {
        const char* arena = chunk.arena.data();
        std::vector<const MemberRow*>& pending = m_pending;
        pending.clear();
        for (const MemberRow& row : chunk.rows) {
            if (!row.found) continue;
            bind(m_batch, int(pending.size()) * kValues, row, arena);
            gather(row, arena);
            pending.push_back(&row);
            if (pending.size() == kBatch) {
                m_batch.step();
                m_batch.reset();
                inserted(kBatch);
                pending.clear();
            }
        }
        m_batch.reset();
        for (const MemberRow* row : pending) {
            bind(m_insert, 0, *row, arena);
            m_insert.step();
            m_insert.reset();
            inserted(1);
        }
    }

private:
    // The row's reading key and figures for the list. Its rowid: the table was emptied, so
    // each row takes the next number (checked after each statement); a reading neither text
    // nor Null is stored otherwise than bound (WSurch_Kana's text affinity), so the list
    // then reads the table.
    void gather(const MemberRow& row, const char* arena) {
        HeldReadings& h = held();
        if (!h.gathering) return;
        const Cell& kana = row.user[Kana];
        BuiltReadings& b = h.built;
        ReadingKey key{row.id, ++h.assigned, quint32(b.readings.size()), -1};
        if (kana.type == SQLITE_TEXT) {
            if (b.readings.size() + kana.len > std::numeric_limits<quint32>::max()) {
                h.gathering = false;
                return;
            }
            b.readings.insert(b.readings.end(), arena + kana.off, arena + kana.off + kana.len);
            key.size = qint32(kana.len);
        } else if (kana.type != SQLITE_NULL) {
            h.gathering = false;
            return;
        }
        b.keys.push_back(key);
        // Kingaku, RaitenSuu and Point as bound.
        const qint64 figures[3] = {row.amount, row.settled, row.point};
        for (size_t c = 0; c < 3 && b.sumsKnown; ++c)
            b.sumsKnown = !__builtin_add_overflow(b.sums[c], figures[c], &b.sums[c]);
    }
    void inserted(size_t rows) {
        HeldReadings& h = held();
        h.written += qint64(rows);
        if (sqlite3_last_insert_rowid(m_db) != h.written) h.gathering = false;
    }

public:
private:
    // A row's values bound from the parameter after `at` on.
    void bind(Statement3& into, int at, const MemberRow& row, const char* arena) {
        const Cell* u = row.user;
        sqlite3_stmt* st = into.get();
        const auto cell = [&](int n, const Cell& c) {
            bindCell(into, at + n, c, arena, SQLITE_STATIC);
        };
        into.check(sqlite3_bind_int64(st, at + 1, row.id));
        cell(2, u[Name]);
        cell(3, u[Kana]);
        cell(4, row.staff);
        cell(5, u[Tel]);
        into.check(row.age >= 0 ? sqlite3_bind_int64(st, at + 6, row.age)
                                : sqlite3_bind_null(st, at + 6));
        cell(7, row.firstDay);
        cell(8, row.lastDay);
        into.check(sqlite3_bind_int64(st, at + 9, row.settled));
        into.check(sqlite3_bind_int64(st, at + 10, row.amount));
        into.check(sqlite3_bind_int64(st, at + 11, row.settled > 0 ? -1 : 0));
        into.check(sqlite3_bind_int64(st, at + 12, row.point));
        cell(13, u[Zip]);
        cell(14, u[Address1]);
        cell(15, u[Address2]);
        cell(16, u[Mail]);
        cell(17, u[Renmei]);
    }

    static constexpr size_t kBatch = 16;
    static constexpr int kValues = 17;
    static QByteArray insertSql(size_t rows) {
        QByteArray sql =
            "INSERT INTO WrkSurch (WSurch_ID, WSurch_Check, WSurch_Name, WSurch_Kana, "
            "WSurch_Tantou, WSurch_TEL, WSurch_OLD, WSurch_FirstDate, WSurch_LastDate, "
            "WSurch_RaitenSuu, WSurch_Kingaku, WSurch_Rireki, WSurch_Point, WSurch_Zip, "
            "WSurch_Address1, WSurch_Address2, WSurch_Mail, WSurch_Renmei, WSurch_Sort) VALUES ";
        for (size_t r = 0; r < rows; ++r) {
            sql += r ? ", (" : "(";
            for (int v = 1; v <= kValues; ++v) {
                sql += '?' + QByteArray::number(qint64(r) * kValues + v);
                sql += v == 1 ? ", -1, " : v == kValues ? ", 0)" : ", ";
            }
        }
        return sql;
    }

    sqlite3* m_db;
    Statement3 m_insert, m_batch;
    std::vector<const MemberRow*> m_pending;
};

// The members in order, each once, without 0 and Null; OddValue for a member number that
// is not a whole number.
std::vector<qint64> readMembers(sqlite3* db, const QString& members) {
    const QByteArray sql = QStringLiteral("SELECT id FROM (%1)").arg(members).toUtf8();
    Statement3 st(db, sql.constData());
    std::vector<qint64> ids;
    while (st.step()) {
        const int type = sqlite3_column_type(st.get(), 0);
        if (type == SQLITE_NULL) continue;
        if (type != SQLITE_INTEGER) throw OddValue();
        if (const qint64 id = sqlite3_column_int64(st.get(), 0)) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The chunks of members read by the helpers (and by this thread when it would wait for
// one nobody took), each into a buffer of a ring, and written here in member order; a
// helper takes a chunk only when its buffer has been written. The helpers and their
// read-only connections (one read transaction each) are a PartReaders team: each helper
// runs the chunk loop as its part, this thread writes as its own work first.
class ChunkRing {
public:
    ChunkRing(Connection& db, const std::vector<qint64>& ids, int shop, const QDate& today,
              size_t chunkSize, size_t helpers)
        : m_db(db), m_ids(ids), m_shop(shop), m_today(today), m_size(chunkSize),
          m_chunks((ids.size() + chunkSize - 1) / chunkSize),
          m_buffers(helpers ? 2 * helpers + 2 : 1), m_ready(m_chunks, false), m_helpers(helpers) {
        // The buffers' room taken here, from this thread's heap (made ready ahead), rather
        // than fresh by each helper as it first fills one.
        for (Chunk& c : m_buffers) {
            c.rows.reserve(std::min(chunkSize, ids.size()));
            c.arena.reserve(std::min(chunkSize, ids.size()) * 160);
        }
    }

    void run(RowWriter& writer) {
        PartReaders team(m_db, m_helpers + 1, {.oneTransaction = true});
        // A part per helper (this thread's part finds every chunk taken); a helper that
        // failed has set m_failed for the others and the writer, and its failure (or an
        // odd value it met) is thrown by run once every helper is idle.
        team.run(
            m_helpers + 1, [this](Connection& c, size_t, size_t) { help(c); },
            [&] { write(writer); });
    }

private:
    void write(RowWriter& writer) {
        try {
            MemberReader own(m_db.handle(), m_shop, m_today);
            for (size_t k = 0; k < m_chunks; ++k) {
                std::unique_lock lock(m_mutex);
                while (!m_ready[k] && !m_failed) {
                    if (m_taken == k) {
                        // Nobody took it: read it here.
                        ++m_taken;
                        lock.unlock();
                        readChunk(own, k);
                        lock.lock();
                        m_ready[k] = true;
                    } else {
                        m_changed.wait(lock);
                    }
                }
                if (m_failed) return;
                lock.unlock();
                writer.write(m_buffers[k % m_buffers.size()]);
                lock.lock();
                m_written = k + 1;
                m_changed.notify_all();
            }
        } catch (...) {
            fail();
            throw;
        }
    }

    void readChunk(MemberReader& reader, size_t k) {
        const size_t from = k * m_size, n = std::min(m_size, m_ids.size() - from);
        reader.read(m_ids.data() + from, n, m_buffers[k % m_buffers.size()]);
    }

    void help(Connection& c) {
        try {
            MemberReader reader(c.handle(), m_shop, m_today);
            for (;;) {
                size_t k;
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] {
                        return m_failed || m_taken >= m_chunks ||
                               m_taken < m_written + m_buffers.size();
                    });
                    if (m_failed || m_taken >= m_chunks) return;
                    k = m_taken++;
                }
                readChunk(reader, k);
                std::lock_guard lock(m_mutex);
                m_ready[k] = true;
                m_changed.notify_all();
            }
        } catch (...) {
            fail();
            throw;
        }
    }

    // Stops every loop: nobody takes another chunk, the writer writes no more.
    void fail() {
        std::lock_guard lock(m_mutex);
        m_failed = true;
        m_changed.notify_all();
    }

    Connection& m_db;
    const std::vector<qint64>& m_ids;
    int m_shop;
    QDate m_today;
    size_t m_size, m_chunks;
    std::vector<Chunk> m_buffers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_ready;
    size_t m_taken = 0, m_written = 0;
    bool m_failed = false;
    size_t m_helpers;
};

}  // namespace

void registerResultFunctions(sqlite3* db) {
    if (const int rc =
            sqlite3_create_function_v2(db, "result_age", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, resultAge, nullptr, nullptr, nullptr))
        throwDbError(db, rc);
    if (const int rc =
            sqlite3_create_function_v2(db, "result_day", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, resultDay, nullptr, nullptr, nullptr))
        throwDbError(db, rc);
}

ResultBuildWay setResultBuildWay(ResultBuildWay way) { return std::exchange(g_way, way); }
ResultBuildWay resultBuildWay() { return g_way; }

CodeBuild buildRowsInCode(Connection& db, const QString& members, int shop, const QDate& today,
                          bool helpersMayRead) {
    held().drop();
    try {
        const std::vector<qint64> ids = readMembers(db.handle(), members);
        // Nobody: the shown rows stay.
        Statement3 probe(db.handle(),
                         "SELECT 1 FROM TblUser WHERE User_TenpoCD = ?1 AND User_ID = ?2");
        bool anybody = false;
        for (size_t k = 0; k < ids.size() && !anybody; ++k) {
            probe.reset();
            probe.check(sqlite3_bind_int64(probe.get(), 1, shop));
            probe.check(sqlite3_bind_int64(probe.get(), 2, ids[k]));
            anybody = probe.step();
        }
        probe.reset();
        if (!anybody) return CodeBuild::Nobody;
        const bool tests = g_way == ResultBuildWay::InCode;
        // A helper repays its connection (opened, its schema read, its pages read afresh)
        // over some thousands of members; a few at most, as the machine is shared.
        const size_t chunk = tests ? 20 : 1024;
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t helpers = !helpersMayRead ? 0
                               : tests         ? 2
                                       : std::min({ids.size() / 4096, cores - 1, size_t(3)});
        db.exec(QStringLiteral("DELETE FROM WrkSurch"));
        held().start();
        RowWriter writer(db.handle());
        ChunkRing ring(db, ids, shop, today, chunk, helpers);
        ring.run(writer);
        held().complete = held().gathering && held().assigned == held().written;
        return CodeBuild::Built;
    } catch (const OddValue&) {
        // The statement finds somebody too (when a row was met, WrkSurch is made anew).
        return CodeBuild::LeftToSql;
    }
}

void holdBuiltReadings(Connection& db) {
    HeldReadings& h = held();
    if (!h.complete || db.inTransaction()) {
        h.drop();
        return;
    }
    h.db = db.handle();
    h.watch = std::make_unique<RowWatch>(db, "WrkSurch");
}

bool takeBuiltReadings(Connection& db, BuiltReadings& into) {
    HeldReadings& h = held();
    const bool intact = h.watch && h.db == db.handle() && h.watch->watches(db) &&
                        !h.watch->rowsAddedOrRemoved() && h.watch->updated().isEmpty();
    h.watch.reset();
    h.complete = false;
    if (!intact) return false;
    // Emptied whole passes the watch unseen: the last row written must still be there (the
    // rows were numbered 1, 2, ...).
    if (db.scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM WrkSurch")).toLongLong() !=
        qint64(h.built.keys.size()))
        return false;
    std::swap(into, h.built);
    return true;
}

namespace {

// About what a search's work tables take per customer of the shop, at most for a million.
constexpr qint64 kWarmPerCustomer = 192;
constexpr qint64 kWarmCustomers = 1000000;
// Blocks below the size glibc maps on their own, so that they come from the heap and stay.
constexpr size_t kWarmBlock = 64 * 1024;

}  // namespace

void SearchMemoryWarmer::start(qint64 customers) {
    finish();
#ifdef __GLIBC__
    // Freed memory stays with the process up to this much (glibc gives back any free top of
    // its heap past 128 KB by default), so that the rooms a pass frees serve the next; and
    // blocks up to 32 MB (a pass's lists of members and keys) come from the heap too, rather
    // than each from fresh pages mapped for it and unmapped when freed.
    static const bool kept = mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024) != 0 &&
                             mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) != 0;
    (void)kept;
#endif
    const qint64 bytes = std::clamp<qint64>(customers, 0, kWarmCustomers) * kWarmPerCustomer;
    const size_t blocks = size_t(bytes) / kWarmBlock;
    m_blocks.reserve(blocks);
    for (size_t b = 0; b < blocks; ++b) {
        char* block = static_cast<char*>(std::malloc(kWarmBlock));
        if (!block) break;
        m_blocks.push_back(block);
    }
    try {
        m_stop = false;
        m_toucher = std::thread([this, blocks = m_blocks] {
            for (char* block : blocks)
                for (size_t at = 0; at < kWarmBlock && !m_stop.load(std::memory_order_relaxed);
                     at += 4096)
                    static_cast<volatile char*>(block)[at] = 0;
        });
    } catch (const std::system_error&) {
        // Left untouched: the passes fault it in as they would have.
    }
}

void SearchMemoryWarmer::awaitTouched() {
    if (m_toucher.joinable()) m_toucher.join();
}

void SearchMemoryWarmer::finish() {
    // A pass or a close never waits for the touching: the rest is faulted in as it is used.
    m_stop = true;
    if (m_toucher.joinable()) m_toucher.join();
    for (char* block : m_blocks) std::free(block);
    m_blocks.clear();
}
