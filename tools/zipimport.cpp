// Fills a postal-code directory (Zip.mdb, made from db/zip.sql) in one transaction:
//   lumisalo_zipimport --package MASTER_FOLDER Zip.mdb   the shipped data package's JSON
//   lumisalo_zipimport KEN_ALL.CSV Zip.mdb               the postal service's own file
// tblZip and tblArea are replaced whole; on any failure the file stays as it was.
#include "customers/zipimport.h"
#include "data/connection.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "lumisalo_zipimport: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool package = !args.isEmpty() && args.front() == QLatin1String("--package");
    if (package) args.removeFirst();
    if (args.size() != 2)
        return fail(QStringLiteral("usage: lumisalo_zipimport [--package MASTER_FOLDER | "
                                   "KEN_ALL.CSV] Zip.mdb"));
    ZipRead read;
    if (package) {
        read = readZipPackage(args[0]);
    } else {
        QFile f(args[0]);
        if (!f.open(QIODevice::ReadOnly)) return fail(args[0] + QStringLiteral(" を読めません。"));
        read = readKenAll(f.readAll());
    }
    if (!read.failure.isEmpty()) return fail(read.failure);
    if (read.rows.isEmpty()) return fail(args[0] + QStringLiteral(" に郵便番号がありません。"));
    try {
        Connection zip(args[1]);
        writeZipDirectory(zip, read.rows);
    } catch (const DbError& e) {
        return fail(args[1] + QStringLiteral(": ") + e.message());
    }
    std::printf("%s\n", qPrintable(QStringLiteral("%1 件の郵便番号を %2 に入れました。")
                                       .arg(read.rows.size())
                                       .arg(args[1])));
    return 0;
}
