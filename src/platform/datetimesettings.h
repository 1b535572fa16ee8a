#pragma once
// The desktop's own date-and-time settings, opened from the board's clock.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct SettingsCommand {
    QString program;
    QStringList arguments;
};

// The first of the desktops' date-and-time tools that is installed, looked up in
// the program search path through exists; nothing when none is.
std::optional<SettingsCommand>
dateTimeSettingsCommand(const std::function<bool(const QString& program)>& exists);

// Starts that tool detached. Nothing installed, or a start that fails, is ignored:
// the clock goes on as before.
void openDateTimeSettings();

// nullptr puts back the real opening. Answers the one it replaces.
std::function<void()> setDateTimeSettingsOpener(std::function<void()> opener);
