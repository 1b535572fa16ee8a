// Makes a salon of ten years to measure against and to test with:
//   lumisalo_mksalon [--scale S] [--seed N] [--photos] OUT.mdb SCHEMA.sql SHIPPED.sql
// The scale multiplies the customers (30,000), the visits (300,000) and so the sale
// lines (about 1,000,000); the seed makes the same salon again. Values are written as
// the program writes them: ISO dates, -1/0 for yes and no, whole yen, taxes worked
// out with the shop's rounding at the rate of the day. Built in one transaction under
// a temporary name and renamed, so a failed run leaves nothing where a salon is looked for.
// With --photos, the folders KarutePicture and UserPicture beside OUT.mdb get a small real
// JPEG under every name the rows give (as the program keeps them: 0700 folders, 0600 files).
#include "common/kanaconv.h"
#include "common/money.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- randomness: our own generator, so a seed gives the same salon everywhere ----

struct Rng {
    // The whole state of the generator. As each draw moves it on, adding, dropping or moving one
    // draw in the building code changes the values drawn after it, and so the salon a given seed
    // makes.
    uint64_t s;
    // SplitMix64: the state is a plain counter stepped by an odd constant, and the shifts and
    // multiplications only mix the returned copy. The step comes first, so a state of 0 works as
    // well as any other.
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Scales a 64-bit draw to 0..n-1 by keeping the high half of a 128-bit product, without a
    // division: a draw of 2^63 with n = 10 gives 5. n must be positive. One draw is used up even
    // when n is 1.
    int below(int n) { return int((unsigned __int128)next() * unsigned(n) >> 64); }
    // Both ends are included: between(1, 28) is 1 + below(28), so 1 to 28.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result lies in 0 <= x < 1.
    // That it cannot reach 1 matters to customers(), which takes the logarithm of 1 - unit().
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }
    // The vector must not be empty: below(0) gives 0, and element 0 would not exist. The reference
    // points into v and lasts no longer than v does.
    template <class T> const T& pick(const std::vector<T>& v) {
        return v[size_t(below(int(v.size())))];
    }
    // An index chosen by the weights.
    int weighted(const std::vector<int>& w) {
        // The weights must add up to more than 0. They need not add up to 100.
        int total = 0;
        for (int x : w) total += x;
        // Walks along the weights, taking each off r until r falls inside one. With {3, 2, 1} and
        // r = 4, the first weight leaves 1, which is below 2, so index 1 is chosen. An entry of
        // weight 0 is not chosen, which customers() uses to shut out one job.
        int r = below(total);
        for (size_t i = 0; i < w.size(); ++i) {
            if (r < w[i]) return int(i);
            r -= w[i];
        }
        return int(w.size()) - 1;
    }
};

// ---- the database ----

struct Null {};
using Text = std::optional<std::string>;

// The message belongs to the latest call on the connection, so call this straight after the
// failure. It is copied into the exception, which lets main close the connection afterwards.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "?"));
}

// One prepared statement used again for row after row. Each Insert has to be destroyed before the
// connection is closed, because sqlite3_close refuses while a statement is still open. Copying is
// ruled out, as two owners would finalize the same statement.
class Insert {
public:
    Insert(sqlite3* db, const std::string& sql) : m_db(db) {
        // When this throws, the destructor does not run. Nothing leaks, since SQLite sets the
        // statement pointer to null if preparing fails.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_st, nullptr) != SQLITE_OK) fail(db, sql);
    }
    ~Insert() { sqlite3_finalize(m_st); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    // Binds the values left to right to parameters 1, 2, 3 and so on, then runs the statement.
    // Give one value for each column, in the column order of the SQL: sqlite3_reset keeps the
    // bindings, so a column left out would repeat the value of the row before.
    template <class... A> void row(const A&... values) {
        int i = 0;
        (bind(++i, values), ...);
        if (sqlite3_step(m_st) != SQLITE_DONE) fail(m_db, "insert");
        sqlite3_reset(m_st);
    }

private:
    // The overloads choose the SQL type from the C++ type. Callers cast qint64 to long long so
    // that the choice is exact on every platform.
    void bind(int i, int v) { sqlite3_bind_int64(m_st, i, v); }
    void bind(int i, long long v) { sqlite3_bind_int64(m_st, i, v); }
    void bind(int i, double v) { sqlite3_bind_double(m_st, i, v); }
    // A tag for a plain NULL. A bare std::nullopt would not compile as an argument of row(), since
    // it fits both of the optional overloads equally well.
    void bind(int i, Null) { sqlite3_bind_null(m_st, i); }
    // SQLITE_TRANSIENT makes SQLite take its own copy. The bindings stay in the statement after
    // row() returns, when temporaries such as the result of iso() are already gone.
    void bind(int i, const char* v) { sqlite3_bind_text(m_st, i, v, -1, SQLITE_TRANSIENT); }
    void bind(int i, const std::string& v) {
        sqlite3_bind_text(m_st, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    }
    // An unset Text is stored as NULL, but a Text holding an empty string is stored as an empty
    // string. Callers who want NULL for empty text must turn it into Text() first, as opt does in
    // writeCustomers().
    void bind(int i, const Text& v) {
        if (v)
            bind(i, *v);
        else
            sqlite3_bind_null(m_st, i);
    }
    void bind(int i, const std::optional<long long>& v) {
        if (v)
            bind(i, *v);
        else
            sqlite3_bind_null(m_st, i);
    }
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

// Builds the statement with one mark for each column: table T with {"a", "b"} gives INSERT INTO T
// (a, b) VALUES (?, ?). Names are pasted in unquoted, so pass only fixed names from the code.
std::string insertSql(const char* table, const std::vector<const char*>& columns) {
    std::string sql = std::string("INSERT INTO ") + table + " (";
    std::string marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + std::string(columns[i]);
        marks += i ? ", ?" : "?";
    }
    return sql + ") VALUES (" + marks + ")";
}

// Runs one or more statements and stops at the first that fails; those before it have already
// taken effect within the open transaction.
void exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        // Copied before sqlite3_free, because the exception needs the text after SQLite's buffer
        // has gone.
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

// Reads in binary, so the script's bytes reach SQLite as they are in the file. A missing file
// throws, which main turns into an error message and the removal of the temporary file.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// ---- dates as the program stores them ----

std::string iso(const QDate& d) {
    // Year, month and day are padded with zeros, so sorting the text sorts the dates. The ten
    // characters and the final zero fit in the buffer.
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return b;
}
// The time is given as minutes since midnight: 905 becomes 15:05. Values of 1440 or more would
// print an hour of 24 or above, so callers cap sums that might run late.
std::string isoTime(const QDate& d, int minutes, int seconds = 0) {
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                  minutes / 60, minutes % 60, seconds);
    return b;
}
// The slashed form goes into the update columns of the customer rows; visit and settlement times
// use the forms with dashes.
std::string slash(const QDate& d) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d/%02d/%02d", d.year(), d.month(), d.day());
    return b;
}

// The tax rate in force on a day, in hundredths of a percent.
qint64 taxRateOn(const QDate& d) {
    // A new rate holds from its first day on: 31 March 2014 gives 500 and 1 April 2014 gives 800.
    // The tests must stay in rising order of date, as the first that fits wins.
    if (d < QDate(2014, 4, 1)) return 500;
    if (d < QDate(2019, 10, 1)) return 800;
    return 1000;
}

// The shop's rounding: to the yen, cut down (System_NebikiKeta 1, System_NebikiSyori 0).
const qint16 kKeta = hasuuKetaCode(1);
// Goes with kKeta into both taxOf() and wholeBill(), and settings() writes the same pair into
// TblSystem. Change them together, or the stored sales no longer agree with the stored settings.
constexpr qint16 kSyori = 0;
// settings() writes the same figure as System_PointKansan, so the points on the menu and the
// setting must change together.
constexpr qint64 kYenPerPoint = 100;

// The one way taxes are worked out here, for menu prices, sale lines and discounts alike, so that
// they share one rounding. A discount passes a negative price.
qint64 taxOf(qint64 price, qint64 rate) { return itemTax(price, rate, kKeta, kSyori); }

// ---- names, places and the catalogue ----

std::string halfKana(const char* hiragana) {
    // Half-width katakana take three bytes each in UTF-8, so the length of the result in bytes is
    // not its length in characters; units() counts the latter.
    return toHalfKana(QString::fromUtf8(hiragana)).toStdString();
}

// A weight counts only against the others in the same table: a name of weight 12 comes up twelve
// times as often as one of weight 1.
struct Name {
    const char* kanji;
    const char* reading;  // hiragana or katakana; stored as half-width katakana
    int weight;
};

// Family names over the whole kana range, the common ones more often.
const Name kFamily[] = {
    {"青木", "あおき", 3},     {"秋山", "あきやま", 2},  {"安藤", "あんどう", 3},
    {"荒井", "あらい", 2},     {"石川", "いしかわ", 4},  {"伊藤", "いとう", 9},
    {"井上", "いのうえ", 6},   {"今井", "いまい", 3},    {"岩崎", "いわさき", 2},
    {"上田", "うえだ", 3},     {"内田", "うちだ", 3},    {"上野", "うえの", 2},
    {"遠藤", "えんどう", 4},   {"江口", "えぐち", 1},    {"大野", "おおの", 3},
    {"岡田", "おかだ", 4},     {"小川", "おがわ", 4},    {"太田", "おおた", 3},
    {"大塚", "おおつか", 2},   {"小野", "おの", 3},      {"加藤", "かとう", 8},
    {"川口", "かわぐち", 2},   {"金子", "かねこ", 3},    {"木村", "きむら", 6},
    {"菊地", "きくち", 3},     {"北村", "きたむら", 2},  {"工藤", "くどう", 3},
    {"久保", "くぼ", 2},       {"熊谷", "くまがい", 2},  {"剣持", "けんもち", 1},
    {"小林", "こばやし", 8},   {"近藤", "こんどう", 4},  {"小山", "こやま", 3},
    {"後藤", "ごとう", 4},     {"佐藤", "さとう", 12},   {"斉藤", "さいとう", 6},
    {"坂本", "さかもと", 4},   {"佐々木", "ささき", 6},  {"桜井", "さくらい", 3},
    {"清水", "しみず", 5},     {"柴田", "しばた", 3},    {"島田", "しまだ", 3},
    {"鈴木", "すずき", 11},    {"杉山", "すぎやま", 3},  {"菅原", "すがわら", 3},
    {"関", "せき", 2},         {"瀬戸", "せと", 1},      {"曽根", "そね", 1},
    {"田中", "たなか", 9},     {"高橋", "たかはし", 10}, {"竹内", "たけうち", 3},
    {"田村", "たむら", 4},     {"高木", "たかぎ", 3},    {"千葉", "ちば", 2},
    {"土屋", "つちや", 2},     {"辻", "つじ", 2},        {"寺田", "てらだ", 2},
    {"徳田", "とくだ", 1},     {"富田", "とみた", 2},    {"中村", "なかむら", 8},
    {"中島", "なかじま", 4},   {"中山", "なかやま", 3},  {"永井", "ながい", 2},
    {"西村", "にしむら", 3},   {"新田", "にった", 1},    {"沼田", "ぬまた", 1},
    {"根本", "ねもと", 1},     {"野口", "のぐち", 3},    {"野村", "のむら", 3},
    {"林", "はやし", 5},       {"橋本", "はしもと", 5},  {"長谷川", "はせがわ", 4},
    {"原田", "はらだ", 3},     {"浜田", "はまだ", 2},    {"平野", "ひらの", 3},
    {"樋口", "ひぐち", 2},     {"広瀬", "ひろせ", 2},    {"藤田", "ふじた", 4},
    {"福田", "ふくだ", 3},     {"藤井", "ふじい", 4},    {"辺見", "へんみ", 1},
    {"別所", "べっしょ", 1},   {"本田", "ほんだ", 2},    {"星野", "ほしの", 2},
    {"松本", "まつもと", 7},   {"前田", "まえだ", 4},    {"松田", "まつだ", 3},
    {"丸山", "まるやま", 3},   {"宮崎", "みやざき", 3},  {"三浦", "みうら", 3},
    {"宮本", "みやもと", 3},   {"村上", "むらかみ", 4},  {"武藤", "むとう", 2},
    {"目黒", "めぐろ", 1},     {"森", "もり", 4},        {"望月", "もちづき", 2},
    {"森田", "もりた", 3},     {"山本", "やまもと", 9},  {"山田", "やまだ", 7},
    {"山口", "やまぐち", 6},   {"矢野", "やの", 2},      {"安田", "やすだ", 2},
    {"湯川", "ゆかわ", 1},     {"結城", "ゆうき", 1},    {"吉田", "よしだ", 7},
    {"横山", "よこやま", 3},   {"吉川", "よしかわ", 2},  {"頼", "らい", 1},
    {"李", "り", 1},           {"ルイス", "るいす", 1},  {"レオン", "れおん", 1},
    {"六車", "ろくしゃ", 1},   {"渡辺", "わたなべ", 9},  {"和田", "わだ", 3},
    {"若林", "わかばやし", 2},
};

// customers() draws from this table by weight, also for those of sex 0. staff() picks from it
// evenly and leaves the weights aside.
const Name kWomen[] = {
    {"花子", "はなこ", 2},   {"陽子", "ようこ", 3},   {"恵子", "けいこ", 3},
    {"裕子", "ゆうこ", 3},   {"美穂", "みほ", 3},     {"由美", "ゆみ", 3},
    {"真由美", "まゆみ", 3}, {"彩", "あや", 3},       {"愛", "あい", 3},
    {"結衣", "ゆい", 3},     {"美咲", "みさき", 3},   {"さくら", "さくら", 3},
    {"陽菜", "ひな", 2},     {"葵", "あおい", 2},     {"智子", "ともこ", 3},
    {"直美", "なおみ", 3},   {"久美子", "くみこ", 3}, {"明美", "あけみ", 2},
    {"幸子", "さちこ", 2},   {"和子", "かずこ", 2},   {"洋子", "ようこ", 2},
    {"千尋", "ちひろ", 2},   {"麻衣", "まい", 3},     {"沙織", "さおり", 3},
    {"香織", "かおり", 3},   {"奈々", "なな", 2},     {"瞳", "ひとみ", 2},
    {"涼子", "りょうこ", 2}, {"玲奈", "れいな", 2},   {"莉子", "りこ", 2},
    {"琴音", "ことね", 1},   {"芽衣", "めい", 2},     {"紗希", "さき", 2},
    {"桃子", "ももこ", 1},   {"絵里", "えり", 2},     {"恵美", "えみ", 2},
    {"典子", "のりこ", 2},   {"雅子", "まさこ", 2},   {"美香", "みか", 2},
    {"友美", "ともみ", 2},   {"ひろみ", "ひろみ", 2}, {"真理", "まり", 2},
};

const Name kMen[] = {
    {"太郎", "たろう", 2}, {"健太", "けんた", 3}, {"翔太", "しょうた", 3}, {"大輔", "だいすけ", 3},
    {"誠", "まこと", 3},   {"浩", "ひろし", 3},   {"拓也", "たくや", 3},   {"健一", "けんいち", 2},
    {"蓮", "れん", 2},     {"悠斗", "ゆうと", 2}, {"隆", "たかし", 2},     {"直樹", "なおき", 3},
    {"亮", "りょう", 2},   {"修", "おさむ", 2},
};

// area is a number into kAreas counted from 1, and becomes User_Area. The phone start is completed
// by customers() with two digits, a dash and four more.
struct Town {
    const char* zip;
    const char* name;
    int area;
    const char* phone;  // the first digits of a fixed line there
};

// Each name must contain 区: customers() cuts the name after the last one to get the district for a
// building's name.
const Town kTowns[] = {
    {"1540024", "東京都世田谷区三軒茶屋", 1, "03-34"},
    {"1540004", "東京都世田谷区太子堂", 2, "03-34"},
    {"1540002", "東京都世田谷区下馬", 3, "03-34"},
    {"1540011", "東京都世田谷区上馬", 4, "03-34"},
    {"1540012", "東京都世田谷区駒沢", 5, "03-54"},
    {"1540017", "東京都世田谷区世田谷", 6, "03-34"},
    {"1540001", "東京都世田谷区池尻", 7, "03-34"},
    {"1540023", "東京都世田谷区若林", 8, "03-54"},
    {"1540015", "東京都世田谷区桜新町", 9, "03-37"},
    {"1540016", "東京都世田谷区弦巻", 9, "03-34"},
    {"1540021", "東京都世田谷区豪徳寺", 9, "03-34"},
    {"1560052", "東京都世田谷区経堂", 9, "03-34"},
    {"1580097", "東京都世田谷区用賀", 9, "03-37"},
    {"1530043", "東京都目黒区東山", 10, "03-37"},
    {"1530042", "東京都目黒区青葉台", 10, "03-34"},
    {"1520004", "東京都目黒区鷹番", 10, "03-37"},
    {"1500011", "東京都渋谷区東", 11, "03-34"},
    {"1510064", "東京都渋谷区上原", 11, "03-34"},
    {"2110063", "神奈川県川崎市中原区小杉町", 12, "044-7"},
};
// One weight for each row of kTowns, in the same order. A weight too many would let customers()
// choose a town past the end of the table. The weights add up to 97, so the first town gets 14
// customers in 97.
const int kTownWeights[] = {14, 12, 12, 9, 7, 7, 6, 6, 3, 3, 3, 2, 2, 3, 2, 2, 2, 1, 1};

// The position plus one is the Area_ID that catalogue() writes and that the area numbers in kTowns
// refer to. Insert a name in the middle and those numbers must move too.
const char* const kAreas[] = {"三軒茶屋", "太子堂", "下馬",       "上馬",   "駒沢",   "世田谷",
                              "池尻",     "若林",   "世田谷区内", "目黒区", "渋谷区", "区外"};
// Stored under position plus one. customers() relies on 学生 being number 3 and on the order of the
// rest for its weights.
const char* const kJobs[] = {"会社員", "主婦",   "学生", "自営業", "パート・アルバイト",
                             "公務員", "専門職", "無職", "その他"};
// Stored under position plus one. Three places depend on this order: kKikkakeReferral, the weights
// in customers() and the motive map in chooseLines().
const char* const kKikkake[] = {"チラシ",     "紹介",   "看板",           "ホームページ", "雑誌",
                                "通りがかり", "ＳＮＳ", "クーポンサイト", "その他"};
// The number of 紹介 in kKikkake, counted from 1. A customer drawn with it is given a referrer.
constexpr int kKikkakeReferral = 2;
const char* const kBuildings[] = {"コーポ",     "ハイツ",       "メゾン",    "パークハウス",
                                  "レジデンス", "グリーンヒル", "サンライズ"};
const char* const kHobbies[] = {"旅行",   "読書",   "ヨガ", "料理",       "映画",
                                "ゴルフ", "テニス", "音楽", "カフェ巡り", "ランニング"};
const char* const kBlood[] = {"Ａ型", "Ｂ型", "Ｏ型", "ＡＢ型"};
const char* const kNotes[] = {"敏感肌\r\nパッチテスト済み",
                              "頭皮が乾燥しやすい",
                              "カラーは明るめ希望",
                              "妊娠中（薬剤注意）",
                              "前回のパーマが強すぎたとのこと\r\n次回は弱めに",
                              "お子様連れで来店されることあり",
                              "金属アレルギー"};
const char* const kCarte[] = {"カラー：８Ｌｖ　アッシュ系",
                              "根元２ｃｍリタッチ",
                              "毛先を重めに残す",
                              "前髪は眉下",
                              "トリートメントでパサつき改善",
                              "次回はハイライトを検討",
                              "パーマ：ロッド１６ｍｍ　１０分",
                              "くせが強いので縮毛矯正をおすすめ",
                              "白髪ぼかし",
                              "襟足すっきり",
                              "ショートボブ",
                              "ロングのまま整えるだけ",
                              "頭皮ケアの説明をした",
                              "ホームケア商品を案内"};

// did, tid and sid together are the key of a menu item. The price is without tax, and negative for
// a discount. supplier is the ID of one of the three rows catalogue() writes to tblSiiresaki, or
// 0, which matches none of them.
struct Item {
    int did, tid, sid;
    const char* name;
    qint64 price;
    int supplier;
};

// The menu: services (1), products (2), discounts and visit motives (3).
const Item kItems[] = {
    {1, 1, 1, "カット", 4000, 0},
    {1, 1, 2, "前髪カット", 1000, 0},
    {1, 1, 3, "メンズカット", 4000, 0},
    {1, 1, 4, "シニアカット", 3500, 0},
    {1, 2, 1, "フルカラー", 7000, 0},
    {1, 2, 2, "リタッチカラー", 5000, 0},
    {1, 2, 3, "ハイライト", 3000, 0},
    {1, 2, 4, "白髪染め", 6000, 0},
    {1, 2, 5, "ヘアマニキュア", 5500, 0},
    {1, 3, 1, "パーマ", 7000, 0},
    {1, 3, 2, "デジタルパーマ", 12000, 0},
    {1, 3, 3, "ポイントパーマ", 4000, 0},
    {1, 4, 1, "ストレートパーマ", 8000, 0},
    {1, 5, 1, "トリートメント", 2000, 0},
    {1, 5, 2, "プレミアムトリートメント", 4000, 0},
    {1, 6, 1, "ヘッドスパ", 3000, 0},
    {1, 6, 2, "炭酸スパ", 1500, 0},
    {1, 7, 1, "アップスタイル", 5000, 0},
    {1, 7, 2, "ヘアセット", 3500, 0},
    {1, 8, 1, "ブロー", 1500, 0},
    {1, 9, 1, "シャンプー", 1000, 0},
    {1, 10, 1, "縮毛矯正", 15000, 0},
    {1, 10, 2, "部分矯正", 8000, 0},
    {1, 11, 1, "着付け", 8000, 0},
    {1, 11, 2, "浴衣着付け", 4000, 0},
    {1, 16, 1, "顔そり", 1500, 0},
    {1, 16, 2, "眉カット", 500, 0},
    {1, 18, 1, "キッズカット", 2500, 0},
    {1, 19, 1, "ロング料金", 1000, 0},
    {2, 1, 1, "モイストシャンプー　３００ｍｌ", 2800, 1},
    {2, 1, 2, "スカルプシャンプー", 3200, 1},
    {2, 1, 3, "カラーケアシャンプー", 2600, 2},
    {2, 2, 1, "モイストトリートメント", 3000, 1},
    {2, 2, 2, "ヘアマスク", 3800, 2},
    {2, 2, 3, "洗い流さないトリートメント", 2400, 2},
    {2, 3, 1, "ヘアワックス", 1800, 3},
    {2, 3, 2, "ヘアスプレー", 1500, 3},
    {2, 3, 3, "ヘアオイル", 2500, 2},
    {2, 5, 1, "薬用育毛トニック", 4500, 1},
    {2, 11, 1, "パドルブラシ", 2200, 3},
    {2, 16, 1, "ヘッドスパ回数券", 13500, 0},
    {3, 1, 1, "ご紹介割引", -500, 0},
    {3, 2, 1, "学生割引", -1000, 0},
    {3, 3, 1, "会員割引", -300, 0},
    {3, 4, 1, "誕生日割引", -1000, 0},
    {3, 5, 1, "初回クーポン", -1000, 0},
    {3, 5, 2, "クーポン割引", -500, 0},
    {3, 7, 1, "平日割引", -500, 0},
    {3, 11, 1, "チラシ", 0, 0},
    {3, 12, 1, "ホームページ", 0, 0},
    {3, 14, 1, "紹介", 0, 0},
    {3, 16, 1, "ＳＮＳ", 0, 0},
    {3, 17, 1, "看板", 0, 0},
};

// Turns a key into a position in kItems, which is also the position in m_itemPoint and m_itemSatei
// and the first half of the key of m_sold.
int itemIndex(int did, int tid, int sid) {
    for (size_t i = 0; i < std::size(kItems); ++i)
        if (kItems[i].did == did && kItems[i].tid == tid && kItems[i].sid == sid) return int(i);
    // A key that is not on the menu ends the run, so a mistyped number in chooseLines() cannot
    // slip into the data. The whole-bill lines, of did 4 and 5, are not on the menu and must not
    // be looked up.
    throw std::logic_error("no such item");
}

// The middle-class names as shipped (TblTyuBunrui), for the reception board's cells.
std::map<std::pair<int, int>, std::string> g_middleNames;

// ---- the people ----

struct Staff {
    // Code refers to staff in two ways: by position in m_staff, as in Customer::preferred and
    // activeStaff(), and by id, as in Line::staff and the tables. The two are not interchangeable.
    std::string sei, mei, kana, tel;
    // Both days are included in the time worked. INT_MAX as the end marks those still employed,
    // and the numbering and the customer rows test for exactly that value.
    int start = 0, end = INT_MAX;  // business-day indexes
    // Assistants can help with a line or work the register, but are not drawn as the main staff of
    // a visit while a stylist is there.
    bool assistant = false;
    int id = 0;
};

// Filled in two stages: customers() sets the person, then visits() and visit() set preferred,
// firstDay, lastDay and visitCount. writeCustomers() needs both, so it runs afterwards. The
// customer with number id stands at position id - 1 in m_people.
struct Customer {
    int id = 0;
    std::string sei, mei, seiKana, meiKana;
    // 1 takes a man's name and the men's menu; 2 and 0 take a woman's name and the general menu.
    int sex = 2;
    int birthYear = 0;
    int joinDay = 0;
    int endDay = INT_MAX;  // after this day no more visits
    int weight = 0;        // how often, against the others
    // False for the few who are registered but do not come; their firstDay stays -1 and they are
    // written without a first visit.
    bool visits = true;
    int town = 0;
    std::string street, building, tel, tel2, keitai, mail, mail2;
    int job = 0, kikkake = 0;
    int referrer = 0;  // member number, 0 none
    int family = 0;    // joint-name group, 0 none
    std::string relation;
    bool student = false;
    // Kept even when birthText leaves the month out, so the birthday discount can still fall in
    // the right month.
    int birthMonth = 0;
    std::string birthText;
    int preferred = -1;  // staff index
    // Business-day indexes, -1 before the first visit. visits() updates them only after visit()
    // and board() have run, as both take a negative or set firstDay as the sign of a new or
    // returning customer.
    int firstDay = -1, lastDay = -1, visitCount = 0;
};

// A Fenwick tree over the customers' weights: choose one in proportion to its weight.
class Chooser {
public:
    // The tree counts from 1, hence the extra slot; slot 0 is not used. All weights start at 0, so
    // nobody can be drawn until set() is called.
    explicit Chooser(int n) : m_tree(size_t(n) + 1, 0), m_w(size_t(n), 0) {}
    // Replaces the weight of i by adding the difference to every tree node that covers it. A
    // weight of 0 takes the customer out of the draw.
    void set(int i, int w) {
        const long long d = w - m_w[size_t(i)];
        m_w[size_t(i)] = w;
        m_total += d;
        // x & (~x + 1) is the lowest set bit of x, and adding it leads to the next node covering
        // i. For i = 4 the nodes are 5, 6, 8 and so on up to the size of the tree.
        for (size_t x = size_t(i) + 1; x < m_tree.size(); x += x & (~x + 1)) m_tree[x] += d;
    }
    long long total() const { return m_total; }
    int find(long long r) const {  // the index whose weight covers r (0 <= r < total)
        // Goes down from the largest power of two in the tree, skipping each block whose sum is
        // not above r. With weights {3, 0, 5} and r = 3, the block of the first two sums to 3 and
        // is skipped, r becomes 0, and index 2 is returned. Comparing with <= is what passes over
        // the entry of weight 0.
        size_t pos = 0;
        size_t step = 1;
        while (step * 2 < m_tree.size()) step *= 2;
        for (; step; step /= 2)
            if (pos + step < m_tree.size() && m_tree[pos + step] <= r) {
                pos += step;
                r -= m_tree[pos];
            }
        return int(pos);
    }

private:
    std::vector<long long> m_tree;
    std::vector<int> m_w;
    long long m_total = 0;
};

// ---- a sale ----

struct Line {
    // One line of a sale while it is being put together. itemLine() fills what the menu gives,
    // visit() adds tax, number and discounts, and only then are the rows written.
    int did, tid, sid;
    // Both are for one piece; totals multiply them by kosuu. A discount line carries negative
    // amounts.
    qint64 price, tax;
    int staff;  // staff ID
    int kosuu = 1;
    int simei = 0;
    int satei = 0;
    int point = 0;
    // What discounts take off this line, as negative sums: the g pair for allocations with dai 1,
    // the s pair for dai 2. They stand beside price and do not change it, since the discount has
    // its own line in the total.
    qint64 gNebiki = 0, gNebikiTax = 0, sNebiki = 0, sNebikiTax = 0;
    // The percentage of a whole-bill discount, 0 on other lines.
    int reziRitu = 0;
    // 1 to 10 for ordinary lines, 11 and 12 for the two whole-bill discounts. correction() tells
    // the two kinds apart by this number.
    int renban = 0;
};

struct Allocation {
    // moto is the position of the discount line among the sale's lines and saki that of the line
    // it is set against, both counted from 0. The two are equal when the discount is taken off the
    // total instead.
    int moto, saki, dai;
    qint64 kingaku, tax;
};

struct Totals {
    qint64 g1 = 0, g2 = 0, g3 = 0, t1 = 0, t2 = 0, t3 = 0, point = 0;
};

// g1 and t1 take in every line, g2 and t2 only did 1, g3 and t3 only did 2. Discounts therefore
// lower g1 alone: a service of 4000, a product of 2800 and a discount of -500 give g1 = 6300, g2 =
// 4000 and g3 = 2800.
Totals totalsOf(const std::vector<Line>& lines) {
    Totals t;
    for (const Line& l : lines) {
        t.g1 += l.kosuu * l.price;
        t.t1 += l.kosuu * l.tax;
        if (l.did == 1) {
            t.g2 += l.kosuu * l.price;
            t.t2 += l.kosuu * l.tax;
        } else if (l.did == 2) {
            t.g3 += l.kosuu * l.price;
            t.t3 += l.kosuu * l.tax;
        }
        t.point += l.kosuu * l.point;
    }
    return t;
}

class Salon {
public:
    Salon(sqlite3* db, double scale, uint64_t seed)
        : m_db(db), m_rng{seed * 0x2545F4914F6CDD1Dull + 1} {
        // At least one customer and one visit, so that a tiny scale does not round down to
        // nothing: 30000 * 0.00001 is 0.3 and would become 0.
        m_customers = std::max(1, int(std::lround(30000 * scale)));
        m_visits = std::max(1, int(std::lround(300000 * scale)));
    }

    // The order matters. The calendar gives the day indexes that staff and customers are placed
    // on; the catalogue gives the points visits() copies; visits() settles first and last days,
    // products sold and the last sale number, which writeCustomers(), movements() and settings()
    // then read.
    void build() {
        calendar();
        catalogue();
        staff();
        customers();
        visits();
        writeCustomers();
        writeStaff();
        movements();
        settings();
    }

private:
    sqlite3* m_db;
    Rng m_rng;
    int m_customers, m_visits;
    std::vector<QDate> m_days;
    std::vector<Staff> m_staff;
    std::vector<Customer> m_people;
    // Run parallel to kItems, one entry for each menu item, filled by catalogue() in the table's
    // order.
    std::vector<int> m_itemPoint, m_itemSatei;
    // Products sold by item and month, for the deliveries.
    std::map<std::pair<int, int>, int> m_sold;
    // The number of the latest sale, raised by visit() for settled and received sales alike, and
    // stored at the end as System_UriageID.
    int m_lastSale = 0;

    // ---- calendar: closed on Tuesdays and from 31 December to 3 January ----
    void calendar() {
        // Positions in m_days are the day indexes used throughout. As closed days are left out, a
        // difference of two indexes counts business days: the ten years hold about 3,100 of them.
        for (QDate d(2013, 1, 1); d <= QDate(2022, 12, 31); d = d.addDays(1)) {
            // Month and day as one number, so that the days around New Year need two comparisons:
            // 3 January is 103 and closed, 4 January is 104 and open unless it is a Tuesday.
            const int md = d.month() * 100 + d.day();
            if (d.dayOfWeek() == 2 || md >= 1231 || md <= 103) continue;
            m_days.push_back(d);
        }
    }
    int days() const { return int(m_days.size()); }

    void catalogue() {
        Insert supplier(m_db, insertSql("tblSiiresaki",
                                        {"Siiresaki_ID", "Siiresaki_Name", "Siiresaki_Kana",
                                         "Siiresaki_Zip", "Siiresaki_Address1", "Siiresaki_Tel"}));
        supplier.row(1, "美容商事株式会社", halfKana("びようしょうじ"), "1500002",
                     "東京都渋谷区渋谷2-1-1", "03-3400-1111");
        supplier.row(2, "ビューティーサプライ", halfKana("びゅーてぃーさぷらい"), "1600022",
                     "東京都新宿区新宿3-5-8", "03-3350-2222");
        supplier.row(3, "サロン用品センター", halfKana("さろんようひんせんたー"), "1540024",
                     "東京都世田谷区三軒茶屋1-4-2", "03-3410-3333");
        Insert item(m_db, insertSql("TblSyoBunrui",
                                    {"SBunrui_DID", "SBunrui_TID", "SBunrui_SID", "SBunrui_Name",
                                     "SBunrui_Kingaku", "SBunrui_Tax", "SBunrui_Point",
                                     "SBunrui_Satei", "SBunrui_Siiresaki", "SBunrui_Sort"}));
        for (const Item& i : kItems) {
            // A discount's negative price is raised to 0 first, so discounts earn no points and
            // take none away.
            const int point = int(itemPoints(std::max<qint64>(i.price, 0), kYenPerPoint));
            // One for each full thousand yen of a service: 3500 gives 3 and 500 gives 0. Products
            // and discounts get 0.
            const int satei = i.did == 1 ? int(i.price / 1000) : 0;
            m_itemPoint.push_back(point);
            m_itemSatei.push_back(satei);
            // The menu's tax is taken at ten per cent, the rate at the end of the calendar and the
            // System_Tax of settings(). Sale lines do not use it: visit() works out theirs at the
            // rate of the day.
            item.row(i.did, i.tid, i.sid, i.name, (long long)i.price,
                     (long long)taxOf(i.price, 1000), point, satei, i.supplier, i.sid);
        }
        sqlite3_stmt* st = nullptr;
        // These rows come from the scripts main has run before, not from this class. Assigning to
        // the map copies the text, which is needed because SQLite's pointer is good only until the
        // next step.
        sqlite3_prepare_v2(m_db, "SELECT TBunrui_DID, TBunrui_TID, TBunrui_Name FROM TblTyuBunrui",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            g_middleNames[{sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)}] =
                reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        sqlite3_finalize(st);

        Insert lookup(m_db, "INSERT INTO TblArea (Area_ID, Area_Name, Area_Sort) VALUES (?, ?, ?)");
        // Numbers start at 1, which leaves 0 free to mean no entry: writeCustomers() turns a 0
        // into NULL.
        for (int i = 0; i < int(std::size(kAreas)); ++i) lookup.row(i + 1, kAreas[i], i + 1);
        Insert job(m_db, "INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (?, ?, ?)");
        for (int i = 0; i < int(std::size(kJobs)); ++i) job.row(i + 1, kJobs[i], i + 1);
        Insert kik(
            m_db,
            "INSERT INTO TblKikkake (Kikkake_ID, Kikkake_Name, Kikkake_Sort) VALUES (?, ?, ?)");
        for (int i = 0; i < int(std::size(kKikkake)); ++i) kik.row(i + 1, kKikkake[i], i + 1);

        Insert mail(m_db, "INSERT INTO TblMail (Mail_ID, Mail_Title, Mail_Text) VALUES (?, ?, ?)");
        mail.row(
            1, "お誕生日のご案内",
            "お誕生日おめでとうございます。\r\n(店舗名)より、お誕生月の特典をご用意しました。");
        mail.row(2, "ご無沙汰しております",
                 "前回のご来店から少し間があきました。\r\nまたのご来店をお待ちしております。");
        mail.row(3, "年末年始の営業", "12月31日から1月3日まで休業いたします。");
    }

    // ---- staff: forty over the years, about fourteen at a time ----
    void staff() {
        const std::vector<Name> women(std::begin(kWomen), std::end(kWomen));
        const std::vector<Name> men(std::begin(kMen), std::end(kMen));
        std::vector<int> familyWeights;
        for (const Name& n : kFamily) familyWeights.push_back(n.weight);
        // The position k decides the career. 0 and 1 are there from the first day to the last, 2
        // to 27 leave at some time, and 28 to 39 join later and stay: fourteen are employed at the
        // end.
        for (int k = 0; k < 40; ++k) {
            Staff s;
            const Name& fam = kFamily[m_rng.weighted(familyWeights)];
            const Name& given = m_rng.chance(0.7) ? m_rng.pick(women) : m_rng.pick(men);
            s.sei = fam.kanji;
            s.mei = given.kanji;
            s.kana = halfKana(fam.reading) + " " + halfKana(given.reading);
            if (m_rng.chance(0.6)) s.tel = mobile();
            // The first twelve start with the shop; the others are spread evenly over the
            // calendar, with up to 59 days of scatter. With 3,100 days, k = 26 starts at 14 * 3100
            // / 28 = 1550 plus the scatter. The cap leaves at least 30 days to work.
            s.start = k < 12 ? 0 : std::min(days() - 30, (k - 12) * days() / 28 + m_rng.below(60));
            if (k >= 2 && k < 28) {
                const int stay = m_rng.between(300, 1500);
                s.end = std::min(days() - 60, s.start + stay);
                // Keeps the end after the start should the cap above pull it back too far.
                if (s.end <= s.start) s.end = s.start + 20;
            }
            // The first two are never assistants. As they also never leave, there is a stylist on
            // every day, and the draws from the active staff always have someone to pick.
            s.assistant = k >= 2 && m_rng.chance(0.3);
            m_staff.push_back(s);
        }
        // Current staff keep 1..n by their start; the others live on under 101 and up,
        // given in the order they left, as the staff master gives them.
        int current = 0;
        for (Staff& s : m_staff)
            if (s.end == INT_MAX) s.id = ++current;
        std::vector<Staff*> former;
        for (Staff& s : m_staff)
            if (s.end != INT_MAX) former.push_back(&s);
        // A stable sort, so that two who leave on the same day keep their order in m_staff and get
        // the same numbers on each run. The pointers hold because m_staff no longer grows.
        std::stable_sort(former.begin(), former.end(),
                         [](const Staff* a, const Staff* b) { return a->end < b->end; });
        int next = 101;
        for (Staff* s : former) s->id = next++;
    }

    // Gives positions in m_staff, not staff IDs. With stylists set, assistants are left out.
    std::vector<int> activeStaff(int day, bool stylists) const {
        std::vector<int> out;
        for (int i = 0; i < int(m_staff.size()); ++i)
            if (m_staff[size_t(i)].start <= day && day <= m_staff[size_t(i)].end &&
                (!stylists || !m_staff[size_t(i)].assistant))
                out.push_back(i);
        return out;
    }

    // Built as text, so that leading zeros stay.
    std::string digits(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char('0' + m_rng.below(10));
        return s;
    }
    std::string mobile() {
        static const char* const heads[] = {"090", "080", "070"};
        return std::string(heads[m_rng.below(3)]) + "-" + digits(4) + "-" + digits(4);
    }

    // ---- customers ----
    void customers() {
        std::vector<int> familyWeights, womenWeights, menWeights,
            townWeights(std::begin(kTownWeights), std::end(kTownWeights));
        for (const Name& n : kFamily) familyWeights.push_back(n.weight);
        for (const Name& n : kWomen) womenWeights.push_back(n.weight);
        for (const Name& n : kMen) menWeights.push_back(n.weight);
        // The shop's first customers came in the first weeks; the rest over the years.
        std::vector<int> joins;
        // One in five joins within the first 60 business days, the rest on any day of the
        // calendar.
        for (int i = 0; i < m_customers; ++i)
            joins.push_back(i < m_customers / 5 ? m_rng.below(std::min(60, days()))
                                                : m_rng.below(days()));
        // Sorted, so that member numbers rise with the day of joining. visits() depends on this:
        // it walks through m_people once with a single cursor.
        std::sort(joins.begin(), joins.end());
        int nextFamily = 0;
        for (int i = 0; i < m_customers; ++i) {
            Customer c;
            c.id = i + 1;
            c.joinDay = joins[size_t(i)];
            const QDate joined = m_days[size_t(c.joinDay)];
            // Now and then the next customer is of a family already here.
            Customer* kin = nullptr;
            // Looks back over at most the last 300 customers: for i = 5 the draw gives a position
            // from 4 down to 0. The pointer is good only until the push_back at the end of this
            // round, which may move the vector, so changes to the relative must be made before
            // that.
            if (i > 0 && m_rng.chance(0.05))
                kin = &m_people[size_t(std::max(0, i - 1 - m_rng.below(std::min(i, 300))))];
            // The second draw is made only for the fifth who are not 2: about 80 in 100 get 2, 19
            // get 1 and one gets 0.
            c.sex = m_rng.chance(0.8) ? 2 : (m_rng.chance(0.95) ? 1 : 0);
            const Name& given = c.sex == 1 ? kMen[m_rng.weighted(menWeights)]
                                           : kWomen[m_rng.weighted(womenWeights)];
            c.mei = given.kanji;
            c.meiKana = halfKana(given.reading);
            const int age = kin ? m_rng.between(3, 70) : m_rng.between(12, 78);
            c.birthYear = joined.year() - age;
            c.birthMonth = m_rng.between(1, 12);
            if (kin) {
                c.sei = kin->sei;
                c.seiKana = kin->seiKana;
                c.town = kin->town;
                c.street = kin->street;
                c.building = kin->building;
                c.tel = kin->tel;
                c.kikkake = 2;
                c.referrer = kin->id;
                // The first relative to arrive opens the group and makes the earlier customer its
                // head. Later ones who draw a member of the group join it. The head therefore has
                // the lowest member number, which writeCustomers() uses for the ranks.
                if (!kin->family) {
                    kin->family = ++nextFamily;
                    kin->relation = "本人";
                }
                c.family = kin->family;
                c.relation = age < 20 ? (c.sex == 1 ? "長男" : "長女") : (c.sex == 1 ? "夫" : "妻");
            } else {
                const Name& fam = kFamily[m_rng.weighted(familyWeights)];
                c.sei = fam.kanji;
                c.seiKana = halfKana(fam.reading);
                c.town = m_rng.weighted(townWeights);
                c.street = std::to_string(m_rng.between(1, 5)) + "-" +
                           std::to_string(m_rng.between(1, 30)) + "-" +
                           std::to_string(m_rng.between(1, 20));
                // The district is what follows the last 区 in the town's name; the + 3 skips that
                // character's bytes in UTF-8. 東京都世田谷区三軒茶屋 leaves 三軒茶屋, so a building might be
                // コーポ三軒茶屋302, with floors 1 to 5 and rooms 01 to 09.
                if (m_rng.chance(0.35))
                    c.building = std::string(kBuildings[m_rng.below(int(std::size(kBuildings)))]) +
                                 std::string(kTowns[c.town].name)
                                     .substr(std::string(kTowns[c.town].name).rfind("区") + 3) +
                                 std::to_string(m_rng.between(1, 5)) + "0" +
                                 std::to_string(m_rng.between(1, 9));
                if (m_rng.chance(0.55))
                    c.tel = std::string(kTowns[c.town].phone) + digits(2) + "-" + digits(4);
                // One weight for each entry of kKikkake, adding up to 100, so they read as
                // percentages. The 1 turns the index into the stored number.
                c.kikkake = 1 + m_rng.weighted({15, 18, 10, 18, 4, 12, 10, 9, 4});
                if (c.kikkake == kKikkakeReferral) {
                    // The very first customer has nobody to be referred by and is counted as a
                    // passer-by, number 6. For the others the referrer is a member number from 1
                    // to i, so it is always someone already registered.
                    if (i == 0)
                        c.kikkake = 6;
                    else
                        c.referrer = 1 + m_rng.below(i);
                }
            }
            if (m_rng.chance(0.85)) c.keitai = mobile();
            if (m_rng.chance(0.03)) c.tel2 = mobile();
            if (m_rng.chance(0.4)) {
                char b[40];
                std::snprintf(b, sizeof b, "c%06d%c@example.jp", c.id, char('a' + m_rng.below(26)));
                c.mail = b;
                if (m_rng.chance(0.1)) c.mail2 = "m" + std::to_string(c.id) + "@example.ne.jp";
            }
            const int year = age;
            // Judged by the age at joining and not changed later, so the student discount stays
            // open to the customer for all their visits.
            c.student = year >= 15 && year <= 22;
            c.job =
                c.student ? 3 : 1 + m_rng.weighted({30, c.sex == 2 ? 22 : 1, 0, 8, 14, 5, 8, 6, 3});
            // Some leave the job blank, stored as NULL. This comes after the choice and leaves the
            // student flag alone.
            if (m_rng.chance(0.15)) c.job = 0;
            c.birthText = birthText(c);
            c.visits = !m_rng.chance(0.03);
            // One in four comes once; the others for some years, every few weeks.
            const bool once = m_rng.chance(0.25);
            // Otherwise the time as a customer follows an exponential curve with a mean of 900
            // business days, plus 60. A draw of 0.5 gives 623 + 60 = 683 days. 1 - unit() is above
            // 0, so the logarithm is finite.
            c.endDay =
                once ? c.joinDay : c.joinDay + int(-std::log(1.0 - m_rng.unit()) * 900.0) + 60;
            // The longer the drawn interval, the smaller the weight: 21 gives 476 and 150 gives
            // 66, so the keenest are drawn about seven times as often. It cannot become 0, which
            // would hide the customer from the pool.
            c.weight = int(10000 / m_rng.between(21, 150));
            m_people.push_back(c);
        }
    }

    std::string birthText(const Customer& c) {
        char b[16];
        // Up to 28, so the day exists in every month. It is drawn even when the chosen form leaves
        // it out.
        const int day = m_rng.between(1, 28);
        // 80 in 100 give the full date; the others leave out everything, month and day, the year,
        // or the day. Missing parts are written as zeros, and writeCustomers() recognises an
        // unknown year by its leading 0000.
        const int kind = m_rng.weighted({80, 8, 5, 4, 3});
        switch (kind) {
        case 0: std::snprintf(b, sizeof b, "%04d/%02d/%02d", c.birthYear, c.birthMonth, day); break;
        case 1: return "0000/00/00";
        case 2: std::snprintf(b, sizeof b, "%04d/00/00", c.birthYear); break;
        case 3: std::snprintf(b, sizeof b, "0000/%02d/%02d", c.birthMonth, day); break;
        default: std::snprintf(b, sizeof b, "%04d/%02d/00", c.birthYear, c.birthMonth); break;
        }
        return b;
    }

    // ---- visits, day by day ----
    void visits() {
        // How busy each day is against the others. Only the ratio to the sum counts, so the
        // factors can be changed without changing the number of visits aimed at.
        std::vector<double> w(static_cast<size_t>(days()));
        double sum = 0;
        for (int d = 0; d < days(); ++d) {
            const QDate day = m_days[size_t(d)];
            // Indexed by Qt's day of the week, 1 for Monday to 7 for Sunday. Slot 0 is not used
            // and Tuesday's is 0, as the shop is closed. A Saturday in December weighs 1.5 * 1.3 =
            // 1.95, a Monday in August 0.8 * 0.85 = 0.68.
            static const double byWeekday[] = {0, 0.8, 0, 0.9, 0.9, 1.0, 1.5, 1.4};
            double f = byWeekday[day.dayOfWeek()];
            if (day.month() == 12) f *= 1.3;
            if (day.month() == 2 || day.month() == 8) f *= 0.85;
            w[size_t(d)] = f;
            sum += f;
        }
        Insert sale(m_db, insertSql("TblUriage",
                                    {"Uriage_TenpoCD", "Uriage_ID", "Uriage_Date", "Uriage_User",
                                     "Uriage_Rezi", "Uriage_Goukei1", "Uriage_Goukei2",
                                     "Uriage_Goukei3", "Uriage_Tax1", "Uriage_Tax2", "Uriage_Tax3",
                                     "Uriage_Point", "Uriage_Shinki", "Uriage_Simei", "Uriage_Card",
                                     "Uriage_Cash", "Uriage_Turisen"}));
        // A second statement on the same table for visits not yet settled: the columns it does not
        // name are left to the table's defaults.
        Insert received(m_db, insertSql("TblUriage", {"Uriage_TenpoCD", "Uriage_ID", "Uriage_Date",
                                                      "Uriage_User", "Uriage_Rezi"}));
        Insert line(m_db,
                    insertSql("TblUriageMeisai",
                              {"UMeisai_TenpoCD", "UMeisai_ID", "UMeisai_Renban", "UMeisai_DID",
                               "UMeisai_TID", "UMeisai_SID", "UMeisai_Kingaku", "UMeisai_Tax",
                               "UMeisai_Tantou", "UMeisai_Satei", "UMeisai_Kosuu", "UMeisai_Simei",
                               "UMeisai_GNebiki", "UMeisai_GNebikiTax", "UMeisai_SNebiki",
                               "UMeisai_SNebikiTax", "UMeisai_ReziRitu"}));
        Insert alloc(m_db,
                     insertSql("TblNebikiWariate",
                               {"Nebiki_TenpoCD", "Nebiki_UriageID", "Nebiki_MotoMID",
                                "Nebiki_SakiMID", "Nebiki_DaiID", "Nebiki_Kingaku", "Nebiki_Tax"}));
        Insert log(
            m_db, insertSql("TblUriage_log", {"UriageLog_ID", "UriageLog_Mode", "UriageLog_Date"}));
        Insert carte(m_db,
                     insertSql("TblKarute", {"Karute_UriageID", "Karute_User", "Karute_Naiyou",
                                             "Karute_picture1", "Karute_picture2", "Karute_Muki1",
                                             "Karute_Muki2"}));
        Insert teisei(
            m_db, insertSql("TblUriageTeisei",
                            {"Teisei_TenpoCD", "Teisei_ID", "Teisei_Date", "Teisei_User",
                             "Teisei_Rezi", "Teisei_Goukei1", "Teisei_Goukei2", "Teisei_Goukei3",
                             "Teisei_Tax1", "Teisei_Tax2", "Teisei_Tax3", "Teisei_Shinki",
                             "Teisei_Point", "Teisei_UriageID", "Teisei_UriageDate"}));
        Insert teiseiLine(
            m_db, insertSql("TblUriageTeiseiMeisai",
                            {"TMeisai_TenpoCD", "TMeisai_ID", "TMeisai_Renban", "TMeisai_DID",
                             "TMeisai_TID", "TMeisai_SID", "TMeisai_Kingaku", "TMeisai_Tax",
                             "TMeisai_Tantou", "TMeisai_Satei", "TMeisai_Kosuu"}));
        Insert teiseiLog(m_db, insertSql("TblUriageTeisei_log",
                                         {"TeiseiLog_ID", "TeiseiLog_Mode", "TeiseiLog_Date"}));
        // These point to statements local to this method, so visit() and correction() may be
        // called only while it runs. The order must be that of the members of Writers.
        m_write = {&sale, &received, &line, &alloc, &log, &carte, &teisei, &teiseiLine, &teiseiLog};

        Chooser pool(m_customers);
        int joining = 0;
        double due = 0;
        long long made = 0;
        for (int d = 0; d < days(); ++d) {
            std::vector<int> today;  // customer indexes, -1 a walk-in
            // Takes in everyone who joins today; the first visit is on the day of joining. This
            // works only because m_people is sorted by joinDay.
            while (joining < m_customers && m_people[size_t(joining)].joinDay == d) {
                Customer& c = m_people[size_t(joining)];
                if (c.visits) {
                    today.push_back(joining);
                    // Someone who comes only once has endDay equal to today and does not enter the
                    // pool.
                    if (c.endDay > d) pool.set(joining, c.weight);
                }
                ++joining;
            }
            // The target is a running sum and only its difference from the visits made is rounded,
            // so rounding errors do not pile up. With 10.4 due a day, the first day gets 10 and
            // the second lround(20.8 - 10) = 11.
            due += m_visits * w[size_t(d)] / sum;
            const int count = int(std::lround(due - double(made)));
            // Can be negative when more new customers join than the day has room for. The loop
            // below then does nothing, and the surplus is taken off the following days, as made
            // has run ahead of due.
            int returning = count - int(today.size());
            for (int v = 0; v < returning && pool.total() > 0; ++v) {
                if (m_rng.chance(0.015)) {
                    today.push_back(-1);
                    continue;
                }
                // After eight misses the visit is given up for today. It is not lost: made stays
                // behind due, so a later day asks for it again.
                for (int tries = 0; tries < 8 && pool.total() > 0; ++tries) {
                    const int i = pool.find((long long)(m_rng.unit() * double(pool.total())));
                    Customer& c = m_people[size_t(i)];
                    // Customers whose time is over are taken out only when they happen to be
                    // drawn, which saves a search through everyone each day. The miss uses up one
                    // of the tries.
                    if (d > c.endDay) {
                        pool.set(i, 0);
                        continue;
                    }
                    // At least 14 business days between two visits. New customers have lastDay -1
                    // until the day's visits have been written, so the search through today is
                    // what keeps them from being drawn twice.
                    if (c.lastDay >= 0 && d - c.lastDay < 14) continue;
                    // Twice on one day only by the way the days are drawn: skip.
                    if (std::find(today.begin(), today.end(), i) != today.end()) continue;
                    today.push_back(i);
                    break;
                }
            }
            made += long(today.size());
            // The day's visits by the time they came, numbered in that order.
            std::vector<std::pair<int, int>> timed;
            // Arrivals from 10:00 to 19:00 in steps of ten minutes: 600 + 10 * 54 is 1140 minutes.
            for (int i : today) timed.push_back({600 + 10 * m_rng.below(55), i});
            // Sorted by time, then by customer index. visit() hands out sale numbers as it is
            // called, so this gives numbers in the order of arrival.
            std::sort(timed.begin(), timed.end());
            const bool lastDay = d == days() - 1;
            // Worked out once a day and shared by the visits of that day; visit() and
            // chooseLines() read them.
            m_stylists = activeStaff(d, true);
            m_everyone = activeStaff(d, false);
            // Counts down, so on the last day the earliest arrival gets the highest sort number
            // and the latest gets 1. On other days 0 is passed, which tells visit() to write no
            // board row.
            int order = int(timed.size());
            for (const auto& [minutes, i] : timed) {
                // The last day is still open: the afternoon's visits are received, not settled.
                const bool settled = !(lastDay && minutes >= 15 * 60);
                visit(d, minutes, i, settled, lastDay ? order-- : 0);
                if (i >= 0) {
                    Customer& c = m_people[size_t(i)];
                    // Must come after visit(), which recognises a first visit by firstDay still
                    // being negative.
                    if (c.firstDay < 0) c.firstDay = d;
                    c.lastDay = d;
                    ++c.visitCount;
                }
            }
        }
    }

    struct Writers {
        Insert *sale, *received, *line, *alloc, *log, *carte, *teisei, *teiseiLine, *teiseiLog;
    } m_write{};
    std::vector<int> m_stylists, m_everyone;
    // Corrections have a number series of their own, apart from the sales.
    int m_teisei = 0;
    // Prepared at the first board row and kept as long as the Salon. main uses a temporary Salon,
    // so this statement is finalized before the connection is closed.
    std::unique_ptr<Insert> m_board;
    std::map<int, const Staff*> m_byId;

    // index is a position in kItems, but staff is a staff ID. The tax is left at 0 for visit() to
    // fill, as only visit() knows the rate of the day.
    Line itemLine(int index, int staff) {
        const Item& it = kItems[index];
        Line l{it.did, it.tid, it.sid, it.price, 0, staff};
        l.satei = m_itemSatei[size_t(index)];
        l.point = m_itemPoint[size_t(index)];
        return l;
    }

    // Writes one visit with everything that hangs on it. who is a position in m_people, or -1 for
    // a walk-in, who is stored as member 0. boardOrder is 0 when no board row is wanted.
    void visit(int d, int minutes, int who, bool settled, int boardOrder) {
        const QDate day = m_days[size_t(d)];
        const int id = ++m_lastSale;
        const std::string when = isoTime(day, minutes);
        Customer* c = who >= 0 ? &m_people[size_t(who)] : nullptr;
        const bool first = c && c->firstDay < 0;
        // The main staff: the customer's own when still here, else someone new.
        bool kept = false;
        int main = -1;
        // A customer stays with the same person for as long as that person works here. Afterwards
        // a stylist of the day is drawn and remembered as the new one; for a walk-in there is
        // nothing to remember.
        if (c && c->preferred >= 0 && m_staff[size_t(c->preferred)].start <= d &&
            d <= m_staff[size_t(c->preferred)].end) {
            main = c->preferred;
            kept = true;
        } else if (!m_stylists.empty()) {
            main = m_rng.pick(m_stylists);
            if (c) c->preferred = main;
        } else {
            main = m_rng.pick(m_everyone);
        }
        const int mainId = m_staff[size_t(main)].id;
        // Asking for someone by name needs an earlier visit to the same person, so it is possible
        // only when the staff was kept.
        const int simei = kept && !first && m_rng.chance(0.55) ? 1 : 0;
        // A received visit gets its number, customer and an empty register column, but no lines,
        // log entry or totals. Its board row shows no amounts for the same reason.
        if (!settled) {
            m_write.received->row(1, id, when, c ? c->id : 0, Null{});
            board(id, day, minutes, c, boardOrder, nullptr, nullptr, 0, false);
            return;
        }
        const qint64 rate = taxRateOn(day);
        std::vector<Line> lines = chooseLines(c, day, first, mainId);
        for (Line& l : lines) {
            // The rate is that of the visit, so the same cut carries a tax of 5, 8 or 10 per cent
            // depending on the day.
            l.tax = taxOf(l.price, rate);
            // Only the lines done by the main staff are marked; those handed to a helper are not.
            l.simei = l.staff == mainId && simei ? 1 : 0;
        }
        // Discounts: allocated to the first service line, or taken off the total.
        std::vector<Allocation> allocs;
        for (int m = 0; m < int(lines.size()); ++m) {
            const Line& l = lines[size_t(m)];
            // Lines of price 0 are the visit motives, which share did 3 with the discounts but
            // take nothing off.
            if (l.did != 3 || l.price == 0) continue;
            int target = -1;
            // The first service wins; a product is looked for only if there is no service at all.
            for (int s = 0; s < int(lines.size()) && target < 0; ++s)
                if (lines[size_t(s)].did == 1) target = s;
            for (int s = 0; s < int(lines.size()) && target < 0; ++s)
                if (lines[size_t(s)].did == 2) target = s;
            // 2 when the discount falls on a product, 1 for a service or when there is nothing to
            // set it against.
            const int dai = target >= 0 && lines[size_t(target)].did == 2 ? 2 : 1;
            // Four in five are set against the line found. The others name the discount line
            // itself as the target, so the loop below adds the amount to that line's own columns.
            if (target >= 0 && m_rng.chance(0.8))
                allocs.push_back({m, target, dai, l.price * l.kosuu, l.tax * l.kosuu});
            else
                allocs.push_back({m, m, dai, l.price * l.kosuu, l.tax * l.kosuu});
        }
        for (int s = 0; s < int(lines.size()); ++s) {
            Line& l = lines[size_t(s)];
            // Numbered here, before the whole-bill lines are added, as those bring their own
            // numbers.
            l.renban = s + 1;
            for (const Allocation& a : allocs) {
                if (a.saki != s) continue;
                (a.dai == 1 ? l.gNebiki : l.sNebiki) += a.kingaku;
                (a.dai == 1 ? l.gNebikiTax : l.sNebikiTax) += a.tax;
            }
        }
        // The register's whole-bill discounts, now and then.
        Totals before = totalsOf(lines);
        // Both discounts are worked out from the totals taken before either was added, so one does
        // not change the base of the other. A class with nothing sold gets none.
        if (m_rng.chance(0.02) && before.g2 > 0)
            lines.push_back(wholeBill(4, before.g2, rate, mainId));
        if (m_rng.chance(0.1) && before.g3 > 0)
            lines.push_back(wholeBill(5, before.g3, rate, mainId));
        // Taken again, now with the whole-bill lines, so that the stored sums match all the lines
        // of the sale.
        const Totals t = totalsOf(lines);
        const int rezi = m_rng.chance(0.6) ? mainId : m_staff[size_t(m_rng.pick(m_everyone))].id;
        const qint64 total = t.g1 + t.t1;
        const bool card = m_rng.chance(0.25);
        const double cardPart = card ? double(total) : 0.0;
        const double cashPart = card ? 0.0 : double(total);
        // The cash handed over is the total rounded up to full thousands, and sometimes a thousand
        // more: 4320 gives 5319 / 1000 = 5, so 5000 or 6000. A card payment has none.
        const long long tendered =
            card ? 0 : (total + 999) / 1000 * 1000 + (m_rng.chance(0.2) ? 1000 : 0);
        m_write.sale->row(1, id, when, c ? c->id : 0, rezi, (long long)t.g1, (long long)t.g2,
                          (long long)t.g3, (long long)t.t1, (long long)t.t2, (long long)t.t3,
                          (long long)t.point, first ? 1 : 0, simei, cardPart, cashPart, tendered);
        for (const Line& l : lines)
            m_write.line->row(1, id, l.renban, l.did, l.tid, l.sid, (long long)l.price,
                              (long long)l.tax, l.staff, l.satei, l.kosuu, l.simei,
                              (long long)l.gNebiki, (long long)l.gNebikiTax, (long long)l.sNebiki,
                              (long long)l.sNebikiTax, l.reziRitu);
        for (const Allocation& a : allocs)
            m_write.alloc->row(1, id, a.moto, a.saki, a.dai, (long long)a.kingaku,
                               (long long)a.tax);
        // The bill is settled 30 to 150 minutes after arrival; the cap keeps the time within the
        // day.
        const int settledAt = std::min(minutes + m_rng.between(30, 150), 23 * 60 + 50);
        m_write.log->row(id, 1, isoTime(day, settledAt, m_rng.below(60)));
        // Keyed by item position and day index. movements() later gathers the days into months.
        // Only products count, as only they have stock.
        for (const Line& l : lines)
            if (l.did == 2) m_sold[{itemIndex(l.did, l.tid, l.sid), d}] += l.kosuu;
        bool hasCarte = false;
        // A walk-in gets no record of this kind, since there is no member to attach it to.
        if (c && m_rng.chance(0.2)) {
            hasCarte = true;
            std::string text = kCarte[m_rng.below(int(std::size(kCarte)))];
            if (m_rng.chance(0.5))
                text += std::string("\r\n") + kCarte[m_rng.below(int(std::size(kCarte)))];
            // A second photo is possible only with a first. The columns hold just the file
            // extension; writePhotos() joins it to the sale number to name the file.
            const bool photo = m_rng.chance(0.3);
            const bool second = photo && m_rng.chance(0.3);
            m_write.carte->row(
                id, c->id, text, photo ? Text("jpg") : Text(), second ? Text("jpg") : Text(),
                photo ? std::optional<long long>(1) : std::nullopt,
                second ? std::optional<long long>(m_rng.between(1, 4)) : std::nullopt);
        }
        // A few sales were settled, corrected and settled again: the first settlement is kept.
        if (m_rng.chance(0.03)) correction(id, day, minutes, settledAt, c, rezi, first, lines);
        // Last, because the board row shows the final lines and totals and whether a record was
        // written.
        if (boardOrder) board(id, day, minutes, c, boardOrder, &lines, &t, rezi, hasCarte);
    }

    // did is 4 for the discount on services and 5 for that on products; base is the class's total
    // before tax.
    Line wholeBill(int did, qint64 base, qint64 rate, int mainId) {
        // Ten per cent off the class's total, to the yen, cut down.
        const qint64 amount = -fixedToYen(mfunHasuuSyori(yenToFixed(base) / 10, kKeta, kSyori));
        Line l{did, 1, 0, amount, taxOf(amount, rate), mainId};
        (did == 4 ? l.gNebiki : l.sNebiki) = l.price;
        (did == 4 ? l.gNebikiTax : l.sNebikiTax) = l.tax;
        l.reziRitu = 10;
        // Fixed numbers beyond the ten ordinary lines, so they cannot clash with them however many
        // lines the sale has.
        l.renban = did == 4 ? 11 : 12;
        return l;
    }

    // Draws what was bought on one visit, with tax and line numbers still missing. c is null for a
    // walk-in, who is treated as aged 35, is offered the general menu and gets no discount or
    // motive line.
    std::vector<Line> chooseLines(const Customer* c, const QDate& day, bool first, int mainId) {
        std::vector<Line> lines;
        auto add = [&](int did, int tid, int sid, int staff) {
            // At most ten lines: what comes after is dropped. This keeps the numbers 11 and 12
            // free for the whole-bill lines and matches the ten cells of the board.
            if (lines.size() < 10) lines.push_back(itemLine(itemIndex(did, tid, sid), staff));
        };
        // Half the lines given to a helper go to someone drawn from all who work that day, who may
        // turn out to be the main staff again.
        auto helper = [&] {
            return m_rng.chance(0.5) ? m_staff[size_t(m_rng.pick(m_everyone))].id : mainId;
        };
        // From the years alone, so it may be a year more than the true age before the birthday.
        const int age = c ? day.year() - c->birthYear : 35;
        const bool man = c && c->sex == 1;
        const bool shopOnly = m_rng.chance(0.02);
        if (!shopOnly) {
            if (age < 12) {
                add(1, 18, 1, mainId);
            } else if (man) {
                add(1, 1, 3, mainId);
                if (m_rng.chance(0.5)) add(1, 9, 1, helper());
                if (m_rng.chance(0.3)) add(1, 16, 1, helper());
                if (m_rng.chance(0.15)) add(1, 16, 2, mainId);
                if (m_rng.chance(0.15)) add(1, 2, 4, mainId);
                if (m_rng.chance(0.1)) add(1, 6, 2, helper());
            } else {
                // The senior cut replaces the normal one from 65 on. Those who miss the first draw
                // may still get just a fringe cut, or no cut at all.
                if (m_rng.chance(0.78))
                    add(1, 1, age >= 65 ? 4 : 1, mainId);
                else if (m_rng.chance(0.4))
                    add(1, 1, 2, mainId);
                // Set by colour, perm and straightening alike; the surcharge for long hair can
                // only follow one of these.
                bool chemical = false;
                if (m_rng.chance(0.5)) {
                    chemical = true;
                    // From 50 on it is the grey-hair colour. Below that, 40 in 100 get a retouch,
                    // 9 the hair manicure (15 per cent of the remaining 60) and 51 the full
                    // colour.
                    add(1, 2,
                        age >= 50 ? 4 : (m_rng.chance(0.4) ? 2 : (m_rng.chance(0.15) ? 5 : 1)),
                        mainId);
                    if (m_rng.chance(0.2)) add(1, 2, 3, mainId);
                }
                // Perm, straightening and straight perm shut each other out, so a visit has at
                // most one. Each chance after the first applies only to those the one before
                // passed over.
                if (m_rng.chance(0.12)) {
                    chemical = true;
                    add(1, 3, 1 + m_rng.weighted({6, 3, 2}), mainId);
                } else if (m_rng.chance(0.06)) {
                    chemical = true;
                    add(1, 10, m_rng.chance(0.7) ? 1 : 2, mainId);
                } else if (m_rng.chance(0.03)) {
                    chemical = true;
                    add(1, 4, 1, mainId);
                }
                if (chemical && m_rng.chance(0.25)) add(1, 19, 1, mainId);
                if (m_rng.chance(0.45)) add(1, 5, m_rng.chance(0.7) ? 1 : 2, helper());
                if (m_rng.chance(0.18)) add(1, 6, m_rng.chance(0.6) ? 1 : 2, helper());
                if (m_rng.chance(0.35)) add(1, 9, 1, helper());
                if (m_rng.chance(0.25)) add(1, 8, 1, helper());
                if (m_rng.chance(0.08)) add(1, 16, 2, mainId);
                // Styling and dressing only on Saturdays and Sundays. In July and August the
                // dressing is for a yukata, sid 2.
                if (day.dayOfWeek() >= 6 && m_rng.chance(0.04)) {
                    add(1, 7, m_rng.chance(0.5) ? 1 : 2, mainId);
                    if (m_rng.chance(0.4))
                        add(1, 11, day.month() >= 7 && day.month() <= 8 ? 2 : 1, mainId);
                }
            }
            // All the draws above can fail, so a plain cut is the fallback: a visit that is not
            // for shopping only has at least one service.
            if (lines.empty()) add(1, 1, 1, mainId);
        }
        if (shopOnly || m_rng.chance(0.16)) {
            // The tid and sid of each product on the menu, matched one to one by the weights
            // below. A pair that is not in kItems would make itemIndex() throw.
            static const int products[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2},  {2, 3},
                                              {3, 1}, {3, 2}, {3, 3}, {5, 1}, {11, 1}, {16, 1}};
            const int n = m_rng.chance(0.75) ? 1 : 2;
            for (int k = 0; k < n; ++k) {
                const auto& p = products[m_rng.weighted({12, 8, 6, 9, 6, 7, 8, 4, 7, 3, 2, 2})];
                add(2, p[0], p[1], mainId);
                if (m_rng.chance(0.12)) lines.back().kosuu = 2;
            }
        }
        if (c) {
            // One of these at most: the referral discount for a first visit with a referrer, else
            // perhaps the first-visit coupon, and the ordinary coupon only from the second visit
            // on. The discounts after them are drawn separately and can come on top.
            if (first && c->referrer && m_rng.chance(0.7))
                add(3, 1, 1, mainId);
            else if (first && m_rng.chance(0.3))
                add(3, 5, 1, mainId);
            else if (!first && m_rng.chance(0.05))
                add(3, 5, 2, mainId);
            if (c->student && m_rng.chance(0.3)) add(3, 2, 1, mainId);
            if (day.month() == c->birthMonth && m_rng.chance(0.3)) add(3, 4, 1, mainId);
            if (m_rng.chance(0.03)) add(3, 3, 1, mainId);
            // Monday to Thursday in Qt's count; Tuesday does not occur.
            if (day.dayOfWeek() <= 4 && m_rng.chance(0.04)) add(3, 7, 1, mainId);
            // How a new customer found the shop, as a line of its own.
            if (first && m_rng.chance(0.6)) {
                // From the number in kKikkake to the tid of the menu's motive line: 2, 紹介, gives
                // 14. Ways without such a line, such as 5 or 6, are not in the map and add
                // nothing.
                static const std::map<int, int> motive{{1, 11}, {2, 14}, {3, 17}, {4, 12}, {7, 16}};
                const auto m = motive.find(c->kikkake);
                if (m != motive.end()) add(3, m->second, 1, mainId);
            }
        }
        return lines;
    }

    // Writes the earlier state of a sale that has already been stored in its final form. It works
    // backwards: now is the corrected result, and the state before is made from a copy of it.
    void correction(int id, const QDate& day, int minutes, int settledAt, const Customer* c,
                    int rezi, bool first, const std::vector<Line>& now) {
        // Before the correction: the last line had not been added yet, or was priced otherwise.
        std::vector<Line> was = now;
        int ordinary = 0;
        // Counts the ordinary lines. They stand before the whole-bill lines, so the last of them
        // is at position ordinary - 1 and can be taken out without touching a whole-bill line.
        for (const Line& l : was) ordinary += l.renban <= 10;
        const qint64 rate = taxRateOn(day);
        if (ordinary >= 2) {
            was.erase(was.begin() + (ordinary - 1));
        } else if (!was.empty()) {
            // With a single ordinary line there is nothing to leave out, so it was 500 yen dearer
            // instead. The tax is worked out again, or it would not fit the price.
            was.front().price += 500;
            was.front().tax = taxOf(was.front().price, rate);
        }
        const Totals t = totalsOf(was);
        const int tid = ++m_teisei;
        // 5 to 60 minutes after the settlement and no later than 23:59, so the correction stays on
        // the day of the sale.
        const std::string taken =
            isoTime(day, std::min(settledAt + m_rng.between(5, 60), 23 * 60 + 59));
        // Carries the sale's number and its visit time along with its own, which links the two.
        m_write.teisei->row(1, tid, taken, c ? c->id : 0, rezi, (long long)t.g1, (long long)t.g2,
                            (long long)t.g3, (long long)t.t1, (long long)t.t2, (long long)t.t3,
                            first ? 1 : 0, (long long)t.point, id, isoTime(day, minutes));
        for (const Line& l : was)
            m_write.teiseiLine->row(1, tid, l.renban, l.did, l.tid, l.sid, (long long)l.price,
                                    (long long)l.tax, l.staff, l.satei, l.kosuu);
        m_write.teiseiLog->row(tid, 1, taken);
    }

    // The reception board of the last day: one row per sale, as the board writes it.
    void board(int id, const QDate& day, int minutes, const Customer* c, int sort,
               const std::vector<Line>* lines, const Totals* t, int rezi, bool carte) {
        // Prepared once, at the first row, since the same statement serves all of them.
        if (!m_board) {
            std::vector<const char*> cols{
                "WUketuke_ID",    "WUketuke_Date",    "WUketuke_User",    "WUketuke_UserName",
                "WUketuke_Sort",  "WUketuke_Kingaku", "WUketuke_Gjyutu",  "WUketuke_Syouhin",
                "WUketuke_Rezi",  "WUketuke_Rireki",  "Wuketuke_Syousai", "WUketuke_Karute",
                "WUketuke_Misumi"};
            // Holds the text that the column pointers refer to. All names are added before the
            // first c_str() is taken, as growing the vector could move the strings and leave those
            // pointers hanging.
            static std::vector<std::string> cells;
            for (int n = 1; n <= 10; ++n)
                cells.push_back("WUketuke_G" + std::to_string(n) + "Name");
            for (int n = 1; n <= 10; ++n)
                cells.push_back("WUketuke_G" + std::to_string(n) + "Tantou");
            for (const std::string& n : cells) cols.push_back(n.c_str());
            m_board = std::make_unique<Insert>(m_db, insertSql("WrkUketuke", cols));
        }
        // Ten cells each for names and staff; those not filled are written as NULL. With no lines,
        // as for a received visit, all of them stay empty.
        std::array<Text, 10> names, staff;
        if (lines) {
            size_t cell = 0;
            for (const Line& l : *lines) {
                // A sale can have twelve lines with both whole-bill discounts. Those stand last,
                // so they are the ones left out.
                if (cell >= names.size()) break;
                const std::string middle = g_middleNames[{l.did, l.tid}];
                const std::string sei = m_byId.count(l.staff) ? m_byId[l.staff]->sei : "";
                switch (l.did) {
                case 1:
                    names[cell] = "分類1 " + middle;
                    staff[cell] = sei;
                    break;
                case 2:
                    names[cell] = "分類2 " + middle;
                    // For a product the second cell shows how many were bought, for example 2個, in
                    // place of a person.
                    staff[cell] = std::to_string(l.kosuu) + "個";
                    break;
                default:
                    names[cell] = "値 引  " + middle;
                    if (!sei.empty()) staff[cell] = sei;
                    break;
                }
                ++cell;
            }
        }
        // Still the state before this visit, because visits() updates firstDay afterwards: a first
        // visit gives 0.
        const bool returning = c && c->firstDay >= 0;
        // Price and tax together, or NULL when the sale has no totals yet. The arguments are
        // worked out before the lambda can look at t, so each call has to guard against null
        // itself.
        auto amount = [&](qint64 a, qint64 b) {
            return t ? std::optional<long long>(a + b) : std::nullopt;
        };
        m_board->row(
            id, isoTime(day, minutes), c ? c->id : 0, c ? Text(c->sei + "　" + c->mei) : Text(),
            sort, amount(t ? t->g1 : 0, t ? t->t1 : 0), amount(t ? t->g2 : 0, t ? t->t2 : 0),
            amount(t ? t->g3 : 0, t ? t->t3 : 0),
            rezi && m_byId.count(rezi) ? Text(m_byId[rezi]->sei) : Text(), returning ? -1 : 0, 0,
            carte ? -1 : 0, 0, names[0], names[1], names[2], names[3], names[4], names[5], names[6],
            names[7], names[8], names[9], staff[0], staff[1], staff[2], staff[3], staff[4],
            staff[5], staff[6], staff[7], staff[8], staff[9]);
    }

    // Counts the bytes that do not continue a UTF-8 character. Those continuing one have 10 as
    // their top bits: a half-width kana is three bytes, of which only the first counts.
    static int units(const std::string& s) {  // code points; half-width kana are one unit each
        int n = 0;
        for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
        return n;
    }

    // Runs after visits(), as the rows need first and last days, the number of visits and the
    // preferred staff.
    void writeCustomers() {
        Insert user(
            m_db,
            insertSql(
                "TblUser",
                {"User_TenpoCD",      "User_ID",           "User_Name",     "User_Kana",
                 "User_Zip",          "User_Address1",     "User_Address2", "User_Tel",
                 "User_Mail",         "User_Area",         "User_Sex",      "User_Job",
                 "User_Tantou",       "User_Birth",        "User_First",    "User_Point",
                 "User_Kikkake",      "User_SyoukaiTenpo", "User_Syoukai",  "User_SyoukaiName",
                 "User_Old",          "User_Free1",        "User_Free2",    "User_Free3",
                 "User_Bikou",        "User_Marry",        "User_DM",       "User_DMMail",
                 "User_Tel2",         "User_Keitai",       "User_Mail2",    "User_MailSend",
                 "User_SendAddress",  "User_Picture",      "User_Muki",     "User_RenmeiF",
                 "User_BirthSeireki", "User_Update",       "User_PicUpdate"}));
        Insert log(m_db, insertSql("TblUser_log", {"UserLog_ID", "UserLog_Mode", "UserLog_Date"}));
        // Member 0 stands for the walk-in visitor.
        user.row(1, 0, "＊未設定＊", Text(), Text(), Text(), Text(), Text(), Text(), Null{}, 0,
                 Null{}, Null{}, "0000/00/00", Null{}, 0, Null{}, 0, 0, Text(), Text(), Text(),
                 Text(), Text(), Text(), 0, 0, 0, Text(), Text(), Text(), 0, Text(), Text(), 0, 0,
                 0, slash(m_days.front()), Text());
        // Turns empty text into NULL, so that a missing phone or building is not stored as an
        // empty string.
        auto opt = [](const std::string& s) { return s.empty() ? Text() : Text(s); };
        // The same for numbers where 0 means none, such as the job.
        auto num = [](int v) { return v ? std::optional<long long>(v) : std::nullopt; };
        for (const Customer& c : m_people) {
            const Town& town = kTowns[c.town];
            // Members of a family always have an address. The draw stands first in the condition,
            // so it is made for them too.
            const bool address = !m_rng.chance(0.1) || c.family;
            // The reading is cut to 20 characters. The loop takes off single bytes, but the count
            // only falls when a character's first byte goes, so no half character is left at the
            // end.
            std::string kana = c.seiKana + " " + c.meiKana;
            while (units(kana) > 20) kana.pop_back();
            const Customer* ref = c.referrer ? &m_people[size_t(c.referrer - 1)] : nullptr;
            // The day of the last visit, or of joining for someone who has not come: lastDay is -1
            // then, and max() picks joinDay.
            const int updated = std::max(c.joinDay, c.lastDay);
            const bool picture = m_rng.chance(0.04);
            const int age = m_days[size_t(c.joinDay)].year() - c.birthYear;
            // Only staff still employed are named as the customer's own; for someone who has left,
            // the column stays NULL.
            const Staff* main = c.preferred >= 0 && m_staff[size_t(c.preferred)].end == INT_MAX
                                    ? &m_staff[size_t(c.preferred)]
                                    : nullptr;
            // False when the birth date was drawn without its year, in which case the
            // User_BirthSeireki flag stays 0.
            const bool knownYear = c.birthText.compare(0, 4, "0000") != 0;
            user.row(
                1, c.id, c.sei + "　" + c.mei, kana, address ? std::string(town.zip) : "       ",
                address ? Text(std::string(town.name) + c.street) : Text(),
                address ? opt(c.building) : Text(), opt(c.tel), opt(c.mail),
                address ? num(town.area) : std::nullopt, c.sex, num(c.job),
                main ? std::optional<long long>(main->id) : std::nullopt, c.birthText,
                c.firstDay >= 0 ? Text(iso(m_days[size_t(c.firstDay)])) : Text(),
                m_rng.chance(0.1) ? m_rng.between(1, 50) * 10 : 0,
                m_rng.chance(0.1) ? std::nullopt : num(c.kikkake), ref ? 1 : 0, c.referrer,
                ref ? Text(ref->sei + "　" + ref->mei) : Text(), Text(),
                m_rng.chance(0.2) ? Text(kHobbies[m_rng.below(int(std::size(kHobbies)))]) : Text(),
                m_rng.chance(0.45) ? Text(kBlood[m_rng.weighted({4, 2, 3, 1})]) : Text(), Text(),
                m_rng.chance(0.08) ? Text(kNotes[m_rng.below(int(std::size(kNotes)))]) : Text(),
                age < 25 ? 2 : m_rng.weighted({10, 55, 35}), m_rng.weighted({10, 70, 20}),
                c.mail.empty() ? m_rng.weighted({60, 0, 40}) : 1 + m_rng.weighted({60, 40}),
                opt(c.tel2), opt(c.keitai), opt(c.mail2), c.mail.empty() ? 0 : 1, opt(c.mail),
                picture ? Text(".jpg") : Text(), 0, c.family ? 1 : (m_rng.chance(0.3) ? 0 : 2),
                knownYear && m_rng.chance(0.3) ? 1 : 0, slash(m_days[size_t(updated)]),
                picture ? Text(slash(m_days[size_t(c.joinDay)])) : Text());
            log.row(c.id, c.visitCount > 1 ? 2 : 1,
                    isoTime(m_days[size_t(updated)], 600 + 10 * m_rng.below(55), m_rng.below(60)));
        }
        Insert family(m_db, insertSql("TblFamily",
                                      {"Family_ID", "Family_Rank", "Family_Name", "Family_Kana",
                                       "Family_Tenpo", "Family_User", "Family_UserName1",
                                       "Family_UserName2", "Family_Keisyou", "Family_Zokugara"}));
        // Collected in order of member number. The head joined before the relatives, so it comes
        // first, gets rank 1 and gives the group its name.
        std::map<int, std::vector<const Customer*>> groups;
        for (const Customer& c : m_people)
            if (c.family) groups[c.family].push_back(&c);
        for (const auto& [group, members] : groups) {
            int rank = 0;
            for (const Customer* m : members)
                family.row(group, ++rank, members.front()->sei + "家",
                           members.front()->seiKana + halfKana("け"), 1, m->id, m->sei, m->mei,
                           "様", m->relation);
        }
    }

    void writeStaff() {
        Insert staff(
            m_db, insertSql("TblTantou", {"Tantou_TenpoCD", "Tantou_ID", "Tantou_Sei", "Tantou_Mei",
                                          "Tantou_Kana", "Tantou_Tel", "Tantou_Sort"}));
        // Sorts pointers and leaves m_staff as it is, because Customer::preferred refers to
        // positions in it.
        std::vector<const Staff*> byId;
        for (const Staff& s : m_staff) byId.push_back(&s);
        std::sort(byId.begin(), byId.end(),
                  [](const Staff* a, const Staff* b) { return a->id < b->id; });
        for (const Staff* s : byId)
            staff.row(1, s->id, s->sei, s->mei, s->kana, s->tel.empty() ? Text() : Text(s->tel),
                      s->id);
    }

    // Stock: each product's opening row, a delivery at the start of every month it sold,
    // and now and then one taken for the shop's own use.
    void movements() {
        Insert move(m_db,
                    insertSql("TblMove", {"Move_TenpoCD", "Move_ID", "Move_DID", "Move_TID",
                                          "Move_SID", "Move_Date", "Move_DeiriF", "Move_Count"}));
        std::map<std::pair<int, int>, int> byMonth;  // (item, month) -> sold
        for (const auto& [key, n] : m_sold) {
            const QDate d = m_days[size_t(key.second)];
            // Months counted from January 2013 as 0: March 2014 is 12 + 3 - 1 = 14. The days of a
            // month add up under one key.
            byMonth[{key.first, (d.year() - 2013) * 12 + d.month() - 1}] += n;
        }
        int moveId = 0;
        for (int i = 0; i < int(std::size(kItems)); ++i) {
            const Item& it = kItems[i];
            if (it.did != 2) continue;
            // The opening stock of 24 for each product, under store 0 and move number 0 with a
            // date before all others. The numbered moves belong to store 1.
            move.row(0, 0, 2, it.tid, it.sid, "1900-01-01", -1, 24);
            for (int m = 0; m < 120; ++m) {
                const auto sold = byMonth.find({i, m});
                // Turns the month number back into a date, always the 5th: 14 gives 5 March 2014.
                const QDate first(2013 + m / 12, m % 12 + 1, 5);
                // The delivery is worked out from what that same month sold, rounded up to full
                // sixes: 7 sold gives (7 + 5) / 6 * 6 = 12. A month without sales has none.
                if (sold != byMonth.end())
                    move.row(1, ++moveId, 2, it.tid, it.sid, iso(first), -1,
                             (sold->second + 5) / 6 * 6);
                // June and December of each year, on the 15th: one piece is moved with Move_DeiriF
                // 0, where deliveries have -1.
                if (m % 6 == 5)
                    move.row(1, ++moveId, 2, it.tid, it.sid, iso(first.addDays(10)), 0, 1);
            }
        }
    }

    // Changes the row the scripts have put in, so it needs one with System_ID 1. System_UriageID
    // takes the last sale number, which is known only after visits().
    void settings() {
        exec(m_db, "UPDATE TblSystem SET System_ShopName = 'ヘアーサロン　ルミ', "
                   "System_ShopAddress1 = '東京都世田谷区三軒茶屋2-11-5', "
                   "System_ShopAddress2 = 'ルミビル1F', System_ShopTEL = '03-3421-5678', "
                   "System_ShopFAX = '03-3421-5679', System_ShopMail = 'info@example.jp', "
                   "System_Tax = 10, System_PointKansan = 100, System_NebikiDefault = 10, "
                   "System_FreeName1 = '趣味', System_FreeName2 = '血液型', "
                   "System_FreeName3 = '来店理由', System_Cycle = 60, System_NebikiKeta = 1, "
                   "System_NebikiSyori = 0, System_Simebi = 99, System_Sairai = 90, "
                   "System_GTaxK = -1, System_STaxK = -1, System_DTaxK = -1, "
                   "System_UriageID = " +
                       std::to_string(m_lastSale) + " WHERE System_ID = 1");
    }
};

// A small photo, as a camera's would be read: a real JPEG.
std::string smallJpeg() {
    // The sides are small enough for the colours to stay in range: red runs from 200 down to 153
    // and green from 150 up to 213.
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(200 - y, 150 + x, 120));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Fails when Qt has no JPEG support at hand, and the run ends with an error instead of leaving
    // empty photo files.
    if (!image.save(&buffer, "JPG", 70)) throw std::runtime_error("no JPEG writer");
    return bytes.toStdString();
}

// Every photo file the rows of db name, written into the photo folders beside it.
void writePhotos(sqlite3* db, const fs::path& folder) {
    const std::string jpeg = smallJpeg();
    const struct {
        const char* name;
        const char* sql;
    } kinds[] = {
        {"KarutePicture",
         "SELECT Karute_UriageID || '_1.' || Karute_picture1 FROM TblKarute WHERE "
         "Karute_picture1 IS NOT NULL UNION ALL SELECT Karute_UriageID || '_2.' || "
         "Karute_picture2 FROM TblKarute WHERE Karute_picture2 IS NOT NULL"},
        {"UserPicture",
         "SELECT User_ID || User_Picture FROM TblUser WHERE User_Picture IS NOT NULL"},
    };
    for (const auto& kind : kinds) {
        const fs::path dir = folder / kind.name;
        // Clears the folder with everything in it, including photos from an earlier run, so that
        // no file is left without a row.
        fs::remove_all(dir);
        fs::create_directory(dir);
        // Set before any file goes in, so the photos are at no time in a folder open to others.
        fs::permissions(dir, fs::perms::owner_all);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, kind.sql, -1, &st, nullptr) != SQLITE_OK) fail(db, kind.sql);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const fs::path file = dir / reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            // The stream is a temporary, so the file is written out and closed at the end of this
            // statement, before its permissions are changed.
            std::ofstream(file, std::ios::binary).write(jpeg.data(), std::streamsize(jpeg.size()));
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        }
        // main closes the connection next, and that fails while a statement is open.
        sqlite3_finalize(st);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    double scale = 1;
    uint64_t seed = 1;
    bool photos = false;
    // Options must stand before the file names. An option that needs a value but is the last word
    // ends the loop, and the count check below then shows the usage.
    while (!args.empty() && (args[0] == "--photos" ||
                             (args.size() >= 2 && (args[0] == "--scale" || args[0] == "--seed")))) {
        if (args[0] == "--photos") {
            photos = true;
            args.erase(args.begin());
            continue;
        }
        if (args[0] == "--scale")
            scale = std::atof(args[1].c_str());
        else
            seed = std::strtoull(args[1].c_str(), nullptr, 10);
        args.erase(args.begin(), args.begin() + 2);
    }
    // atof gives 0 for text that is not a number, so such a scale is refused here. Written as
    // !(scale > 0), the test also catches NaN.
    if (args.size() != 3 || !(scale > 0)) {
        std::fprintf(stderr, "usage: lumisalo_mksalon [--scale S] [--seed N] [--photos] OUT.mdb "
                             "SCHEMA.sql SHIPPED.sql\n");
        return 2;
    }
    const fs::path out = args[0];
    const fs::path tmp = out.string() + ".new";
    // A leftover from a broken run would otherwise be opened and built upon.
    fs::remove(tmp);
    sqlite3* db = nullptr;
    try {
        if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            fail(db, tmp.string());
        // A file being made under its temporary name needs no journal.
        exec(db,
             "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144; BEGIN;");
        // The schema first, then the shipped rows, then the salon, which reads TblTyuBunrui and
        // updates TblSystem. Both scripts run inside the transaction opened above, so they must
        // not begin or commit one.
        exec(db, readText(args[1]));
        exec(db, readText(args[2]));
        Salon(db, scale, seed).build();
        // The journal mode can be changed only outside a transaction, so it follows the COMMIT.
        exec(db, "COMMIT; PRAGMA journal_mode=DELETE;");
        if (photos) writePhotos(db, fs::absolute(out).parent_path());
        // The result is checked because closing is refused while a statement is open, and a file
        // should not be renamed while still in use.
        if (sqlite3_close(db) != SQLITE_OK) fail(db, "close");
        // If the rename throws, the handler closes db again. On null that does nothing; on the old
        // pointer it would be a second close.
        db = nullptr;
        // Replaces an existing OUT, where lumisalo_mkdb would refuse to run.
        fs::rename(tmp, out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumisalo_mksalon: %s\n", e.what());
        // Also needed when opening failed, as SQLite usually hands out a connection even then.
        // With the journal off there is no rolling back, so the half-made file is deleted.
        sqlite3_close(db);
        fs::remove(tmp);
        return 1;
    }
    return 0;
}
