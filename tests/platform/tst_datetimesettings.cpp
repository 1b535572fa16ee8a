/*
 * Checks which command opens the system's date and time settings, depending on the tools that are
 * installed. Each data row gives the installed tools and the expected program with its arguments.
 * The test hands dateTimeSettingsCommand a lambda that answers from the row's list, so the result
 * does not depend on the machine running it.
 */
#include "platform/datetimesettings.h"

#include <QtTest>

class DateTimeSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void theFirstInstalledToolIsTaken_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{} << QString() << QStringList{};
        // With both tools present GNOME's is expected. The function asks about one name at a time
        // and cannot see the list's order, so the preference is its own.
        QTest::newRow("gnome") << QStringList{"gnome-control-center", "systemsettings"}
                               << "gnome-control-center" << QStringList{"datetime"};
        QTest::newRow("kde") << QStringList{"systemsettings"} << "systemsettings"
                             << QStringList{"kcm_clock"};
        QTest::newRow("mate") << QStringList{"mate-time-admin"} << "mate-time-admin"
                              << QStringList{};
        QTest::newRow("unknown tools only")
            << QStringList{"control.exe"} << QString() << QStringList{};
    }
    void theFirstInstalledToolIsTaken() {
        QFETCH(QStringList, installed);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const auto command =
            dateTimeSettingsCommand([&](const QString& p) { return installed.contains(p); });
        // An empty program in a row stands for "no command", so the optional must be empty exactly
        // then.
        QCOMPARE(command.has_value(), !program.isEmpty());
        if (!command) return;
        QCOMPARE(command->program, program);
        QCOMPARE(command->arguments, arguments);
    }
};

QTEST_APPLESS_MAIN(DateTimeSettingsTest)
#include "tst_datetimesettings.moc"
