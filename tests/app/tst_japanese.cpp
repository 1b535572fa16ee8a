// Qt's own dialogs speak Japanese.
#include "app/japanese.h"

#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>

// Switches the program to Japanese, then checks the default locale and the Cancel caption of a
// button box built afterwards.
class JapaneseTest : public QObject {
    Q_OBJECT
private slots:
    void standardButtonsAndTheLocaleAreJapanese() {
        QVERIFY(useJapanese());
        QCOMPARE(QLocale().language(), QLocale::Japanese);
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The caption may carry a mnemonic ampersand, so it is dropped before comparing.
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove('&'),
                 QStringLiteral("キャンセル"));
    }
};

QTEST_MAIN(JapaneseTest)
#include "tst_japanese.moc"
