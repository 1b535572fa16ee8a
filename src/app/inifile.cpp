#include "app/inifile.h"

#include "common/cp932.h"
#include "common/services.h"

#include <QFile>
#include <QStringList>

#include <stdexcept>

QString iniPath() { return programPath(QStringLiteral("Lumisalo.ini")); }

QString mfunGetIni(const QString& section, const QString& key, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> lines = f.readAll().split('\n');
    bool inSection = false;
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        const QString text = fromCp932(line);
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const int close = int(trimmed.indexOf(QLatin1Char(']')));
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const int eq = int(text.indexOf(QLatin1Char('=')));
        if (eq < 0 || text.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        QByteArray value = toCp932(text.mid(eq + 1).trimmed());
        const int nul = int(value.indexOf('\0'));
        if (nul >= 0) value.truncate(nul);
        if (value.size() >= 2 && ((value.startsWith('"') && value.endsWith('"')) ||
                                  (value.startsWith('\'') && value.endsWith('\''))))
            value = value.mid(1, value.size() - 2);
        if (value.size() > 1023) value.truncate(1023);
        return fromCp932(value);
    }
    return {};
}

namespace {
QString sectionName(const QString& trimmedLine) {
    const int close = int(trimmedLine.indexOf(QLatin1Char(']')));
    return trimmedLine.mid(1, close < 0 ? -1 : close - 1).trimmed();
}
}  // namespace

void mprcPutIni(const QString& section, const QString& key, const QString& value,
                const QString& path) {
    QStringList lines;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            QByteArray all = f.readAll();
            if (all.endsWith('\n')) all.chop(1);
            for (QByteArray line : all.split('\n')) {
                if (line.endsWith('\r')) line.chop(1);
                lines << fromCp932(line);
            }
            if (lines.size() == 1 && lines.first().isEmpty()) lines.clear();
        }
    }
    const QString entry = key + QLatin1Char('=') + value;
    int start = -1, end = int(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (!t.startsWith(QLatin1Char('['))) continue;
        if (start >= 0) {
            end = i;
            break;
        }
        if (sectionName(t).compare(section, Qt::CaseInsensitive) == 0) start = i;
    }
    if (start < 0) {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else {
        int lastKey = start;
        bool done = false;
        for (int i = start + 1; i < end; ++i) {
            const int eq = int(lines[i].indexOf(QLatin1Char('=')));
            if (eq < 0) continue;
            lastKey = i;
            if (lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = entry;
                done = true;
                break;
            }
        }
        if (!done) lines.insert(lastKey + 1, entry);
    }
    QByteArray out;
    for (const QString& l : lines) out += toCp932(l) + "\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size())
        throw std::runtime_error(("cannot write " + path + ": " + f.errorString()).toStdString());
}
