// Every screen that one screen opens by name, and every screen name another reaches through
// the contracts, is registered by the program itself: read from the sources, checked
// against the real registry with nothing standing in.
#include "app/screens.h"
#include "common/screenregistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

QString sourceRoot() { return QDir(QStringLiteral(LUMISALO_TESTS_DIR "/../src")).absolutePath(); }

QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QStringList sourceFiles(const QStringList& patterns) {
    QStringList out;
    QDirIterator it(sourceRoot(), patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    out.sort();
    return out;
}

// struct frmFooContract { static constexpr QLatin1StringView screen{"frmFoo"}; ...
QHash<QString, QString> contractScreens() {
    static const QRegularExpression re(
        QStringLiteral(R"re(struct\s+(\w+)[^{]*\{\s*static\s+constexpr\s+QLatin1StringView\s+)re"
                       R"re(screen\{"(\w+)"\})re"));
    QHash<QString, QString> out;
    for (const QString& file : sourceFiles({QStringLiteral("contracts.h")})) {
        auto m = re.globalMatch(readAll(file));
        while (m.hasNext()) {
            const auto hit = m.next();
            out.insert(hit.captured(1), hit.captured(2));
        }
    }
    return out;
}

// The argument text of each call of one of the opening functions, up to its closing bracket.
QStringList openingArguments(const QString& text) {
    static const QRegularExpression call(
        QStringLiteral(R"re(\b(createScreen|openFor|openModal)\()re"));
    QStringList out;
    auto m = call.globalMatch(text);
    while (m.hasNext()) {
        const auto hit = m.next();
        int depth = 1;
        int i = int(hit.capturedEnd());
        const int start = i;
        for (; i < text.size() && depth > 0; ++i) {
            if (text[i] == '(') ++depth;
            if (text[i] == ')') --depth;
        }
        out << text.mid(start, i - start - 1);
    }
    return out;
}

struct Opened {
    QString name;
    QString where;
};

// The names every opening call passes: string literals, XContract::screen (through a
// `using W = XContract;` alias too), and a screen class's own frmFoo::screen.
QList<Opened> openedByName(const QHash<QString, QString>& contracts) {
    static const QRegularExpression literal(QStringLiteral(R"re("(frm\w+)")re"));
    static const QRegularExpression member(QStringLiteral(R"re(\b(\w+)::screen\b)re"));
    static const QRegularExpression alias(QStringLiteral(R"re(using\s+(\w+)\s*=\s*(\w+)\s*;)re"));
    QList<Opened> out;
    for (const QString& file : sourceFiles({QStringLiteral("*.cpp")})) {
        const QString text = readAll(file);
        const QString where = QDir(sourceRoot()).relativeFilePath(file);
        QHash<QString, QString> aliases;
        auto a = alias.globalMatch(text);
        while (a.hasNext()) {
            const auto hit = a.next();
            aliases.insert(hit.captured(1), hit.captured(2));
        }
        for (const QString& args : openingArguments(text)) {
            auto l = literal.globalMatch(args);
            while (l.hasNext()) out << Opened{l.next().captured(1), where};
            auto s = member.globalMatch(args);
            while (s.hasNext()) {
                const QString id = s.next().captured(1);
                const QString owner = aliases.value(id, id);
                if (contracts.contains(owner))
                    out << Opened{contracts.value(owner), where};
                else if (owner.startsWith(QLatin1String("frm")))
                    out << Opened{owner, where};  // a screen class names itself
                else
                    out << Opened{QStringLiteral("?") + owner, where};
            }
        }
    }
    return out;
}

}  // namespace

class ScreenNamesTest : public QObject {
    Q_OBJECT

    // Screens of later work: others already name them, the program does not have them yet.
    // Each leaves the list when it is registered.
    const QStringList toBuild;
    // The menu is the program's first screen; nothing opens it by name.
    const QStringList notOpened{"frmMain"};

private slots:
    void initTestCase() { registerAllScreens(); }

    void theSourcesAreRead() {
        // A reader that finds nothing would pass everything.
        const auto contracts = contractScreens();
        QVERIFY(contracts.value("frmKoumokuSelectContract") == "frmKoumokuSelect");
        QVERIFY(contracts.size() > 20);
        QSet<QString> names;
        for (const Opened& o : openedByName(contracts)) names.insert(o.name);
        for (const char* n : {"frmTantouSelect", "frmNoSelect", "frmNebikiWariate", "frmSurchZip"})
            QVERIFY2(names.contains(n), n);
    }

    void everyScreenOpenedByNameIsRegistered() {
        const auto contracts = contractScreens();
        for (const Opened& o : openedByName(contracts)) {
            if (toBuild.contains(o.name)) continue;
            QVERIFY2(hasScreen(o.name),
                     qPrintable(o.where + " opens " + o.name + ", which is not registered"));
        }
    }

    void everyContractedScreenIsRegistered() {
        for (const QString& name : contractScreens()) {
            if (toBuild.contains(name) || notOpened.contains(name)) continue;
            QVERIFY2(hasScreen(name), qPrintable(name + " has a contract but is not registered"));
        }
        for (const QString& s : toBuild)
            QVERIFY2(!hasScreen(s), qPrintable(s + " is built: take it off the list"));
    }
};

QTEST_MAIN(ScreenNamesTest)
#include "tst_screennames.moc"
