#include "ui/shell/AppCommands.h"

#include "app/hotkeys/HotKeysController.h"
#include "ui/shell/MenuCommands.h"

namespace tollix {

QString AppCommand::markBugTitle(const HotKeyCombo &hotKey)
{
    return QStringLiteral("Mark Bug  (") + HotKeysController::hotKeyLabel(hotKey) +
           QStringLiteral(")");
}

QString AppCommand::setupTitle()
{
    return MenuCommands::label(MenuCommands::Id::setup);
}

QList<AppCommand> AppCommand::commands(RecordingState state, const HotKeyCombo &hotKey,
                                       bool canCheckForUpdates)
{
    using C = MenuCommands::Id;
    const QString app = QStringLiteral("Tollix");
    const QString file = QStringLiteral("File");
    const bool recording = state == RecordingState::recording;
    const bool settled = state == RecordingState::idle || recording;
    const C record = recording ? C::stopRecording : C::chooseAndStartRecording;
    const auto command = [](Id id, const QString &menu, C shared, bool enabled = true) {
        return AppCommand{id, menu, MenuCommands::label(shared), MenuCommands::shortcut(shared),
                          enabled};
    };
    return {
        command(Id::checkForUpdates, app, C::checkForUpdates, canCheckForUpdates),
        command(Id::settings, app, C::settings),
        {Id::markBug, file, markBugTitle(hotKey), {}, recording},
        {Id::separator, file, {}, {}},
        command(Id::setup, file, C::setup),
        command(Id::find, file, C::find),
        {Id::separator, file, {}, {}},
        command(Id::startOrStopRecording, file, record, settled),
    };
}

} // namespace tollix
