#pragma once
// The result build's rows worked out here rather than by one statement: the members'
// customer rows and whole-history figures read by key (by helper threads on read-only
// connections of their own for a large result), each row put together as the statement
// would and inserted into WrkSurch in member order. No widget header.
#include <QDate>
#include <QString>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

class Connection;
struct sqlite3;

// result_age(birth, year, mmdd) and result_day(x), the build statement's functions.
void registerResultFunctions(sqlite3* db);

// Fills WrkSurch anew with a row for each member (the column id of `members`, an SQL
// text over the work tables) that has a customer row of the shop, with the figures of the
// whole history, exactly as the build statement makes them, in member order. Nobody when
// no member has a customer row, and LeftToSql when a stored value is of a kind only SQL
// works out here (a real or a text where numbers go, a number where days go): the
// statement then makes WrkSurch anew. Nobody leaves WrkSurch as it was. Runs inside the build's
// transaction; helpers (helpersMayRead) only when the build's caller began none, so that they see
// every row this connection does.
enum class CodeBuild { Built, Nobody, LeftToSql };
CodeBuild buildRowsInCode(Connection& db, const QString& members, int shop, const QDate& today,
                          bool helpersMayRead);

// Which build makes the rows: Measured (this one without a window, helpers for a large
// result), InSql (the statement only) and InCode (this one with helpers and chunks of twenty
// members even for a few, so that tests run them). Answers the way it replaces.
enum class ResultBuildWay { Measured, InSql, InCode };
ResultBuildWay setResultBuildWay(ResultBuildWay way);
ResultBuildWay resultBuildWay();

// A row of WrkSurch by its reading (WSurch_Kana) and member number: the bytes of its reading
// at `at` in a buffer of readings, `size` -1 for a Null.
struct ReadingKey {
    qint64 id, rowid;
    quint32 at;
    qint32 size;
};
// The keys of the rows a code build wrote, for the list's order by reading, with the sums of
// Kingaku, RaitenSuu and Point (sumsKnown: no sum past 64 bits).
struct BuiltReadings {
    std::vector<ReadingKey> keys;
    std::vector<char> readings;
    std::array<qint64, 3> sums{};
    bool sumsKnown = true;
};
// Called by buildResult once the code build's transaction has committed outside any other:
// from then on the rows' keys are held for the list while WrkSurch stays as written.
void holdBuiltReadings(Connection& db);
// Swaps the last code build's keys into `into` (its buffers go back for the next build's)
// when WrkSurch is still exactly as that build wrote it: no row of it inserted, updated or
// deleted since, and as many rows. False otherwise (nothing is swapped); held keys are
// given once.
bool takeBuiltReadings(Connection& db, BuiltReadings& into);

// Fresh memory costs a page fault per 4 KB the first time it is touched, and a search of a
// large shop fills its work tables and their undo log with tens of megabytes of it. A warmer
// takes room for a shop of some number of customers on this thread's heap and has another
// thread touch it while the screen waits for the user; finish() (before a pass) stops that
// where it is and gives the room back to the heap, where the process keeps it (rather than
// returning it to the system) for the passes to use again.
class SearchMemoryWarmer {
public:
    SearchMemoryWarmer() = default;
    SearchMemoryWarmer(const SearchMemoryWarmer&) = delete;
    SearchMemoryWarmer& operator=(const SearchMemoryWarmer&) = delete;
    ~SearchMemoryWarmer() { finish(); }
    void start(qint64 customers);
    // Waits until every page is touched (the bench: the user's time at the conditions).
    void awaitTouched();
    void finish();

private:
    std::vector<char*> m_blocks;
    std::thread m_toucher;
    std::atomic<bool> m_stop{false};
};
