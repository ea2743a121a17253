#include "ui/shell/MenuCommands.h"

namespace tollix {

QString MenuCommands::label(Id id)
{
    switch (id) {
    case Id::openQuickWindow:
        return QStringLiteral("Open Quick Window");
    case Id::openLatest:
        return QStringLiteral("Open Latest");
    case Id::startRecording:
        return QStringLiteral("Start Recording");
    case Id::chooseAndStartRecording:
        return QStringLiteral("Start Recording…");
    case Id::stopRecording:
        return QStringLiteral("Stop Recording");
    case Id::startFakeRecording:
        return QStringLiteral("Start Fake Recording");
    case Id::restartToUpdate:
        return QStringLiteral("Restart to Update");
    case Id::settings:
        return QStringLiteral("Settings…");
    case Id::setup:
        return QStringLiteral("Setup & Permissions…");
    case Id::quit:
        return QStringLiteral("Quit Tollix");
    case Id::checkForUpdates:
        return QStringLiteral("Check for Updates…");
    case Id::find:
        return QStringLiteral("Find…");
    }
    return {};
}

QKeySequence MenuCommands::shortcut(Id id)
{
    switch (id) {
    case Id::openQuickWindow:
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    case Id::openLatest:
        return QKeySequence(Qt::CTRL | Qt::Key_L);
    // Starting and stopping share the key that toggles recording everywhere
    // in the application.
    case Id::startRecording:
    case Id::stopRecording:
        return QKeySequence(Qt::CTRL | Qt::Key_S);
    case Id::chooseAndStartRecording:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    case Id::settings:
        return QKeySequence(Qt::CTRL | Qt::Key_Comma);
    case Id::quit:
        return QKeySequence(Qt::CTRL | Qt::Key_Q);
    case Id::find:
        return QKeySequence(Qt::CTRL | Qt::Key_K);
    case Id::startFakeRecording:
    case Id::restartToUpdate:
    case Id::setup:
    case Id::checkForUpdates:
        return {};
    }
    return {};
}

} // namespace tollix
