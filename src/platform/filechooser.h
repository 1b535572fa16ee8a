#pragma once
// The open-file dialog, through a seam that tests replace.
#include <QString>

#include <functional>
#include <optional>

// Asks for a file to open, starting in a folder (the home folder when it is not
// there, as with a folder remembered from another machine) and offering the files
// of a filter such as "JPG;BMP;" (shown as JPEG/BMP files). Answers the chosen
// file's full path, or nothing when the dialog was cancelled.
std::optional<QString> chooseFileToOpen(const QString& startFolder, const QString& filter);

using FileChooser =
    std::function<std::optional<QString>(const QString& startFolder, const QString& filter)>;
// nullptr puts back the real dialog.
// Answers the one it replaces, so a stand-in can put it back.
FileChooser setFileChooser(FileChooser chooser);

// The dialog's name filter for a filter such as "JPG;BMP;":
// "JPEG/BMP ファイル (*.jpg *.jpeg *.bmp)".
QString fileDialogFilter(const QString& filter);
