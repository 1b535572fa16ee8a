/*
 * Builds the postal-code directory from one of two sources and writes it into the database.
 * readZipPackage reads a folder of four JSON files, readKenAll the bytes of a KEN_ALL.CSV; both
 * return ZipEntry rows sorted by code, or a failure text and no rows. writeZipDirectory then
 * replaces the contents of both tables, deriving tblArea from the prefectures found in the rows. A
 * single bad entry refuses the whole source, so a half-read directory is not handed on.
 */
#include "customers/zipimport.h"

#include "common/cp932.h"
#include "data/connection.h"
#include "data/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

struct Named {
    QString name, kana;
};

// The object wanted sits under a key equal to the file's base name: "pref" in pref.json. On an
// error the text goes to failure and an empty object comes back; success leaves an earlier failure
// standing.
QJsonObject readMaster(const QString& folder, const QString& file, QString& failure) {
    QFile f(QDir(folder).filePath(file));
    if (!f.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("%1 を読めません。").arg(f.fileName());
        return {};
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    const QString key = QFileInfo(file).completeBaseName();
    if (err.error != QJsonParseError::NoError || !doc.object().value(key).isObject()) {
        failure = QStringLiteral("%1 の形式が正しくありません。").arg(f.fileName());
        return {};
    }
    return doc.object().value(key).toObject();
}

// Each member maps a number, written as a string key, to an array of name and reading. A missing
// element becomes an empty string.
QHash<int, Named> namesOf(const QJsonObject& master) {
    QHash<int, Named> out;
    for (auto it = master.begin(); it != master.end(); ++it) {
        const QJsonArray pair = it.value().toArray();
        out.insert(it.key().toInt(), {pair.at(0).toString(), pair.at(1).toString()});
    }
    return out;
}

// Stable, so the rows of one code keep the order in which they were read; lookupZip later shows
// them in that order through rowid.
void stableByCode(QVector<ZipEntry>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ZipEntry& a, const ZipEntry& b) { return a.id < b.id; });
}

// A row of a CSV line: fields split at commas outside quotes, quotes removed.
QStringList csvFields(const QString& line) {
    QStringList out;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            // Inside quotes a doubled quote stands for one: "a""b" gives a"b. The second of the
            // pair is skipped.
            if (quoted && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == u',' && !quoted) {
            out << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it; a line ending in a comma gives an empty last field.
    out << field;
    return out;
}

// Above zero while a full-width parenthesis is still open: "大通西（１～" gives 1, and with "１９丁目）"
// joined to it 0.
int openParens(const QString& town) { return int(town.count(u'（') - town.count(u'）')); }

// The town without its note: "大通西（１～１９丁目）" is 大通西; the whole city's
// entries are the city itself.
QString townOnly(const QString& town, QChar open) {
    const qsizetype at = town.indexOf(open);
    return at < 0 ? town : town.left(at);
}

bool wholeCity(const QString& town) {
    return town == QStringLiteral("以下に掲載がない場合") ||
           town.endsWith(QStringLiteral("の次に番地がくる場合"));
}

}  // namespace

// Each test relies on the ones before it: 13 passes 1 and 7 and gives region 3, 47 falls through
// to 8. zipPrefectures selects by these numbers.
int zipRegion(int pref) {
    if (pref <= 1) return 1;
    if (pref <= 7) return 2;
    if (pref <= 14) return 3;
    if (pref <= 23) return 4;
    if (pref <= 30) return 5;
    if (pref <= 35) return 6;
    if (pref <= 39) return 7;
    return 8;
}

ZipRead readZipPackage(const QString& folder) {
    ZipRead r;
    const QJsonObject pref = readMaster(folder, QStringLiteral("pref.json"), r.failure);
    const QJsonObject city = readMaster(folder, QStringLiteral("city.json"), r.failure);
    const QJsonObject zip5 = readMaster(folder, QStringLiteral("zip5.json"), r.failure);
    const QJsonObject zip7 = readMaster(folder, QStringLiteral("zip7.json"), r.failure);
    // The four files are read before the check, so with several failures the text is that of the
    // last one.
    if (!r.failure.isEmpty()) return r;
    const QHash<int, Named> prefs = namesOf(pref);
    const QHash<int, Named> cities = namesOf(city);

    QString bad;
    // A number in the list sets the current city, and the strings after it are towns of that city:
    // 13101 followed by a town gives prefecture 13 (13101 / 1000) and city 13101. A lone value is
    // treated as a list of one.
    auto parse = [&](const QString& code, const QJsonValue& row, int& current) {
        const QJsonArray items = row.isArray() ? row.toArray() : QJsonArray{row};
        for (const QJsonValue& v : items) {
            if (v.isDouble()) {
                current = v.toInt();
                if (!cities.contains(current) || !prefs.contains(current / 1000)) bad = code;
            } else if (v.isString()) {
                // A town before any city number has nowhere to belong.
                if (current == 0) {
                    bad = code;
                    continue;
                }
                const Named& p = prefs[current / 1000];
                const Named& c = cities[current];
                // The package gives no town reading, so zipTowns sorts these rows by code.
                r.rows.append({current / 1000, code, p.name, c.name, v.toString(), p.kana, c.kana,
                               QString()});
            }
        }
    };
    QSet<QString> withCodes;
    for (auto it = zip7.begin(); it != zip7.end(); ++it) {
        int current = 0;
        const QString key5 = it.key().left(5);
        withCodes.insert(key5);
        // The five-digit entry is parsed first, so its last city number stays current for the
        // seven-digit entry, which may then list towns alone. Towns in the five-digit entry also
        // become rows of this code.
        if (zip5.contains(key5)) parse(it.key(), zip5.value(key5), current);
        parse(it.key(), it.value(), current);
    }
    // A building's floors were folded into its five-digit row.
    for (auto it = zip5.begin(); it != zip5.end(); ++it) {
        // Only five-digit entries without a seven-digit code of their own remain; "10060" is
        // stored as 1006090.
        if (withCodes.contains(it.key()) || !it.value().isArray()) continue;
        int current = 0;
        parse(it.key() + QStringLiteral("90"), it.value(), current);
    }
    if (!bad.isEmpty()) {
        r.rows.clear();
        r.failure = QStringLiteral("郵便番号 %1 の市区町村がありません。").arg(bad);
        return r;
    }
    stableByCode(r.rows);
    return r;
}

ZipRead readKenAll(const QByteArray& cp932) {
    ZipRead r;
    const QString text = fromCp932(cp932);
    // A file in another encoding would store its names garbled.
    if (text.contains(QChar::ReplacementCharacter)) {
        r.failure = QStringLiteral("KEN_ALL.CSV が Shift_JIS ではありません。");
        return r;
    }
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    QSet<QString> seen;
    ZipEntry open;  // a town whose "（" is not closed yet
    bool pending = false;
    // Stores a town once its lines are joined. Lines that differ only in the note become equal
    // when it is cut off, and only the first is kept. Tabs can separate the key's parts because
    // lines with control characters are refused.
    auto finish = [&](ZipEntry e) {
        e.name3 = townOnly(e.name3, u'（');
        // The readings carry the half-width parenthesis, the names the full-width one.
        e.kana3 = townOnly(e.kana3, u'(');
        if (wholeCity(e.name3)) e.name3.clear(), e.kana3.clear();
        const QString key = e.id + QLatin1Char('\t') + e.name2 + QLatin1Char('\t') + e.name3;
        if (seen.contains(key)) return;
        seen.insert(key);
        r.rows.append(e);
    };
    int lineNo = 0;
    for (const QString& line : lines) {
        // Blank lines count too, so the number in a failure text matches the file.
        ++lineNo;
        if (line.trimmed().isEmpty()) continue;
        // A NUL or another control character would be stored inside a place name.
        if (std::any_of(line.begin(), line.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; })) {
            r.rows.clear();
            r.failure = QStringLiteral("%1 行目に制御文字があります。").arg(lineNo);
            return r;
        }
        const QStringList f = csvFields(line);
        bool jisOk = false;
        // value() gives an empty string for a missing field, so a short line reaches the check
        // below without reading past its end.
        const int jis = f.value(0).trimmed().toInt(&jisOk);
        const QString id = f.value(2).trimmed();
        if (f.size() < 9 || !jisOk || jis / 1000 < 1 || jis / 1000 > 47 || id.size() != 7 ||
            !std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            r.rows.clear();
            r.failure = QStringLiteral("%1 行目が KEN_ALL.CSV の形式ではありません。").arg(lineNo);
            return r;
        }
        ZipEntry e{jis / 1000, id, f[6], f[7], f[8], f[3], f[4], f[5]};
        // Joins lines only while a parenthesis is open and both code and city agree: "大通西（１～" and
        // "１９丁目）" become one town, which finish cuts to 大通西.
        if (pending && open.id == e.id && open.name2 == e.name2) {
            open.name3 += e.name3;
            // The reading is repeated on every line of a split town, or split with it.
            if (!open.kana3.startsWith(e.kana3)) open.kana3 += e.kana3;
            if (openParens(open.name3) <= 0) {
                finish(open);
                pending = false;
            }
            continue;
        }
        // Another code or city ends a town whose parenthesis never closed; finish cuts it at the
        // opening one.
        if (pending) finish(open);
        pending = openParens(e.name3) > 0;
        if (pending)
            open = e;
        else
            finish(e);
    }
    // The last town of the file has no following line to end it.
    if (pending) finish(open);
    stableByCode(r.rows);
    return r;
}

// Both tables are emptied and refilled inside one transaction, committed only after the last
// insert.
void writeZipDirectory(Connection& zip, const QVector<ZipEntry>& rows) {
    Transaction t(zip);
    zip.exec(QStringLiteral("DELETE FROM tblZip"));
    zip.exec(QStringLiteral("DELETE FROM tblArea"));
    // Sorted by prefecture number, which gives tblArea the stored order zipPrefectures reads. The
    // pointers refer into rows, which must stay unchanged during the call.
    QMap<int, const ZipEntry*> prefs;
    {
        Statement add(
            zip.handle(),
            QStringLiteral("INSERT INTO tblZip (Zip_ID, Zip_Name1, Zip_Name2, Zip_Name3, "
                           "Zip_Kana1, Zip_Kana2, Zip_Kana3) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const ZipEntry& e : rows) {
            add.bind({e.id, e.name1, e.name2, e.name3, e.kana1, e.kana2, e.kana3});
            add.step();
            // The first row of a prefecture supplies its name and reading; a prefecture without
            // rows gets no tblArea entry.
            if (!prefs.contains(e.pref)) prefs.insert(e.pref, &e);
        }
    }
    {
        Statement add(zip.handle(), QStringLiteral("INSERT INTO tblArea (Zip_Chihou, Zip_Name1, "
                                                   "Zip_Kana1) VALUES (?, ?, ?)"));
        for (auto it = prefs.begin(); it != prefs.end(); ++it) {
            add.bind({zipRegion(it.key()), it.value()->name1, it.value()->kana1});
            add.step();
        }
    }
    t.commit();
}
