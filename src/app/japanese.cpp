/*
 * Switches the default locale before trying Qt's translations, so a failed load still leaves
 * Japanese formatting in force.
 */
#include "app/japanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool useJapanese() {
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    // Needs the application object to exist: as parent it frees the translator, which
    // installTranslator does not own.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}
