// The one journal form of the file sets: what each record reads as, the forms journals had
// before read as the same steps, and the records that refuse a journal whole.
#include "platform/fileset.h"
#include "support/rulesupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The steps as one line: "rename staged target|remove path|...", or "refused".
QString stepsText(const FileSetSteps& steps) {
    QStringList out;
    for (const FileSetStep& s : steps) {
        switch (s.kind) {
        case FileSetStep::Counter: out << QStringLiteral("counter %1").arg(s.counter); break;
        case FileSetStep::Rename: out << "rename " + s.path + " " + s.other; break;
        case FileSetStep::Staged: out << "staged " + s.path; break;
        case FileSetStep::Remove: out << "remove " + s.path; break;
        case FileSetStep::Swap: out << "swap " + s.path; break;
        case FileSetStep::Fill: out << "fill " + s.path; break;
        }
    }
    return out.join('|');
}
}  // namespace

class FileSetTest : public QObject {
    Q_OBJECT
private slots:
    void aJournalReadsAsItsSteps_data() {
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<QString>("steps");
        // A record is one line with its fields parted by tabs. The rename names the staged copy
        // first and the target second.
        QTest::newRow("a photo save's")
            << QByteArray("counter\t3\nrename\tKarutePicture/.lumisalo-tmp.1_1.jpg.a1b2c3\t"
                          "KarutePicture/1_1.jpg\nremove\tKarutePicture/2_1.jpg\n")
            << "counter 3|rename KarutePicture/.lumisalo-tmp.1_1.jpg.a1b2c3 KarutePicture/1_1.jpg|"
               "remove KarutePicture/2_1.jpg";
        // The older records have no verb and name the target first, so the two paths change places
        // in the rename. For the photo folders the ending decides: ".restore" reads as a swap,
        // ".inplace" as a fill.
        QTest::newRow("a restore's as written before")
            << QByteArray(
                   "Lumisalo.mdb\t.lumisalo-tmp.Lumisalo.mdb.a1b2c3\n"
                   "KarutePicture\t.KarutePicture.restore\nUserPicture\t.UserPicture.inplace\n")
            << "rename .lumisalo-tmp.Lumisalo.mdb.a1b2c3 Lumisalo.mdb|swap KarutePicture|"
               "fill UserPicture";
        // The old "folder" reads as "staged". The old "remove" had folder and file in separate
        // fields, which are joined to one path; the folder "." drops out, leaving "Lumisalo.ini".
        QTest::newRow("a backup's as written before")
            << QByteArray("folder\t.\nfolder\tKarutePicture\nremove\t.\tLumisalo.ini\n"
                          "remove\tKarutePicture\t3_1.jpg\n")
            << "staged .|staged KarutePicture|remove Lumisalo.ini|remove KarutePicture/3_1.jpg";
        // The first record is valid, yet the journal is refused as a whole, so no part of an
        // unknown journal is carried out.
        QTest::newRow("a record none writes")
            << QByteArray("staged\t.\nchmod\tLumisalo.mdb\n") << "refused";
        // It begins with a known folder, so looking at the first part of the path would not reveal
        // that it leads outside.
        QTest::newRow("a path above the folder")
            << QByteArray("remove\tKarutePicture/../../x\n") << "refused";
        QTest::newRow("a path from the root") << QByteArray("remove\t/etc/passwd\n") << "refused";
        QTest::newRow("a rename of no staged copy")
            << QByteArray("rename\tKarutePicture/1_1.jpg\tKarutePicture/2_1.jpg\n") << "refused";
        // The source is a proper staged name, but source and target have to be in the same folder.
        QTest::newRow("a staged copy beside another folder's file")
            << QByteArray(
                   "rename\tUserPicture/.lumisalo-tmp.1_1.jpg.a1b2c3\tKarutePicture/1_1.jpg\n")
            << "refused";
        QTest::newRow("a counter that is no number") << QByteArray("counter\tthree\n") << "refused";
        QTest::newRow("a photo folder swapped by a path")
            << QByteArray("swap\ta/KarutePicture\n") << "refused";
    }
    void aJournalReadsAsItsSteps() {
        QFETCH(QByteArray, journal);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(".journal");
        writeFile(path, journal);
        FileSetSteps steps;
        const FileResult r = readFileSet(path, steps);
        QTEST(r.ok() ? stepsText(steps) : QStringLiteral("refused"), "steps");
        if (!r.ok()) {
            // Steps read before the bad record must not remain, or a caller could carry out half a
            // journal.
            QVERIFY(steps.isEmpty());
            QVERIFY2(r.description.endsWith(path), qPrintable(r.description));
            return;
        }
        // Written again, in today's form, it reads as the same steps.
        QVERIFY(writeFileSet(path, steps).ok());
        FileSetSteps again;
        QVERIFY(readFileSet(path, again).ok());
        // The old forms take part in this as well, so writing must lose nothing that was read from
        // them.
        QCOMPARE(stepsText(again), stepsText(steps));
    }
};

QTEST_APPLESS_MAIN(FileSetTest)
#include "tst_fileset.moc"
