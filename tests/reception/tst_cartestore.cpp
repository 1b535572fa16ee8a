// The extension an imported carte photo takes from its file's name.
#include "reception/cartestore.h"

#include <QTest>

// Rows give whole paths, so that a dot in a folder's name can be told from the one before the
// extension.
class CarteStoreTest : public QObject {
    Q_OBJECT

private slots:
    void theExtensionComesFromTheFilesNameAlone_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");  // empty: refused
        // The spelling is kept, capitals included; the carte's working copies carry it on in their
        // own names.
        QTest::newRow("as spelt") << "/home/shop/写真.JPG"
                                  << "JPG";
        QTest::newRow("lower case") << "/p/a.jpg"
                                    << "jpg";
        QTest::newRow("the last dot") << "/p/a.b.bmp"
                                      << "bmp";
        QTest::newRow("a dot in the folder only") << "/p/photos.d/scan"
                                                  << "";
        QTest::newRow("no dot") << "/p/写真"
                                << "";
        QTest::newRow("ends in a dot") << "/p/a."
                                       << "";
        QTest::newRow("a blank") << "/p/a.jp g"
                                 << "";
        QTest::newRow("full-width letters") << "/p/a.ｊｐｇ"
                                            << "";
        // Ten letters are the longest extension taken; the next row is one over the limit.
        QTest::newRow("ten letters") << "/p/a.abcdefghij"
                                     << "abcdefghij";
        QTest::newRow("eleven letters") << "/p/a.abcdefghijk"
                                        << "";
    }
    void theExtensionComesFromTheFilesNameAlone() {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        // A refusal holds no value and is read as an empty text here, which is how the rows write
        // it.
        QCOMPARE(chosenPhotoExtension(path).value_or(QString()), extension);
    }
};

QTEST_APPLESS_MAIN(CarteStoreTest)
#include "tst_cartestore.moc"
