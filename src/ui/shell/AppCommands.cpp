#include "ui/shell/AppCommands.h"

#include "app/hotkeys/HotKeysController.h"

namespace tollix {

QString AppCommand::markBugTitle(const HotKeyCombo &hotKey)
{
    return QStringLiteral("Mark Bug  (") + HotKeysController::hotKeyLabel(hotKey) +
           QStringLiteral(")");
}

QString AppCommand::setupTitle()
{
    return QStringLiteral("Setup & Permissions…");
}

QList<AppCommand> AppCommand::commands(RecordingState state, const HotKeyCombo &hotKey,
                                       bool canCheckForUpdates)
{
    const QString app = QStringLiteral("Tollix");
    const QString file = QStringLiteral("File");
    const bool recording = state == RecordingState::recording;
    const bool settled = state == RecordingState::idle || recording;
    return {
        {Id::checkForUpdates, app, QStringLiteral("Check for Updates…"), {}, canCheckForUpdates},
        {Id::settings, app, QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {Id::markBug, file, markBugTitle(hotKey), {}, recording},
        {Id::separator, file, {}, {}},
        {Id::setup, file, setupTitle(), {}},
        {Id::find, file, QStringLiteral("Find…"), QKeySequence(Qt::CTRL | Qt::Key_K)},
        {Id::separator, file, {}, {}},
        {Id::startOrStopRecording, file,
         recording ? QStringLiteral("Stop Recording") : QStringLiteral("Start Recording…"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), settled},
    };
}

} // namespace tollix
