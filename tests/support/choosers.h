#pragma once
// The open-file dialog standing in: each asking is recorded ("start folder|filter")
// and answered from a script, a path or a cancel; with no script left it is cancelled.
#include "platform/filechooser.h"

#include <QList>
#include <QStringList>

struct ChosenFiles {
    ChosenFiles() {
        m_previous = setFileChooser([this](const QString& start, const QString& filter) {
            asked << start + QLatin1Char('|') + filter;
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        });
    }
    ~ChosenFiles() { setFileChooser(m_previous); }
    ChosenFiles(const ChosenFiles&) = delete;
    ChosenFiles& operator=(const ChosenFiles&) = delete;

    void answer(const QString& path) { answers << path; }
    void cancel() { answers << std::nullopt; }
    QList<std::optional<QString>> answers;
    QStringList asked;

private:
    FileChooser m_previous;
};
