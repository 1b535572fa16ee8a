/*
 * Starts the first date-and-time tool found on the desktop, or runs a replacement opener if one
 * was set. The choice of tool takes its existence test as an argument, so it can be worked out
 * without looking at the real search path.
 */
#include "platform/datetimesettings.h"

#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace {

std::function<void()> g_opener;

// Fixed programs with fixed arguments, most common desktops first.
const SettingsCommand kTools[] = {
    {QStringLiteral("gnome-control-center"), {QStringLiteral("datetime")}},
    {QStringLiteral("systemsettings"), {QStringLiteral("kcm_clock")}},
    {QStringLiteral("cinnamon-settings"), {QStringLiteral("calendar")}},
    {QStringLiteral("mate-time-admin"), {}},
    {QStringLiteral("time-admin"), {}},
};

}  // namespace

std::optional<SettingsCommand>
dateTimeSettingsCommand(const std::function<bool(const QString& program)>& exists) {
    for (const SettingsCommand& tool : kTools)
        if (exists(tool.program)) return tool;
    return std::nullopt;
}

void openDateTimeSettings() {
    // A replacement takes over completely: no tool is looked up and no process started.
    if (g_opener) {
        g_opener();
        return;
    }
    const auto command = dateTimeSettingsCommand(
        [](const QString& p) { return !QStandardPaths::findExecutable(p).isEmpty(); });
    if (!command) return;
    QProcess::startDetached(QStandardPaths::findExecutable(command->program), command->arguments);
}

std::function<void()> setDateTimeSettingsOpener(std::function<void()> opener) {
    // The former opener is empty if none was set; passing it back in a second call restores the
    // earlier state.
    return std::exchange(g_opener, std::move(opener));
}
