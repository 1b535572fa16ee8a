#pragma once
// The settings file in the Windows profile format: [Section] and key=value lines,
// CP932 text with CR LF ends. Section and key names compare without regard to case.
// No widget header.
#include <QString>

// The value of a key; "" when the file, the section or the key is missing. At most
// 1023 bytes come back, up to the first NUL, with blanks and one pair of quotes around it removed.
QString mfunGetIni(const QString& section, const QString& key, const QString& path);

// Writes a key, creating the file and the section when they are missing.
// Throws when the file cannot be written.
void mprcPutIni(const QString& section, const QString& key, const QString& value,
                const QString& path);

// The settings file beside the program.
QString iniPath();
