#include "ui/shell/StatusMenuEntry.h"

#include "ui/shell/MenuCommands.h"

namespace tollix {

QList<StatusMenuEntry> StatusMenuEntry::entries(bool isRecording, bool updateReady)
{
    using K = Kind;
    QList<StatusMenuEntry> rows = {
        {K::quickWindow, isRecording}, {K::latest}, {K::bugsWindow}, {K::separator}, {K::project}};
    if (isRecording)
        rows.append({K::stop});
    else
        rows += {{K::start}, {K::fakeStart}};
    rows.append({K::separator});
    if (updateReady)
        rows.append({K::update});
    rows += {{K::settings}, {K::setup}, {K::quit}};
    return rows;
}

QString StatusMenuItem::leaderLabel(const QString &leaderKey)
{
    qsizetype start = 0;
    qsizetype end = leaderKey.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(leaderKey.at(start)))
        ++start;
    while (end > start && blank(leaderKey.at(end - 1)))
        --end;
    return leaderKey.mid(start, end - start);
}

QString StatusMenuItem::hint(const QString &leaderKey, QChar letter)
{
    const QString label = leaderLabel(leaderKey);
    if (label.isEmpty())
        return {};
    return QStringLiteral("Or ") + label + QStringLiteral(", then ") + letter;
}

StatusMenuItem StatusMenuItem::of(const StatusMenuEntry &entry, const QString &leaderKey,
                                  const std::optional<QString> &projectName)
{
    using K = StatusMenuEntry::Kind;
    using C = MenuCommands::Id;
    StatusMenuItem item;
    std::optional<QChar> letter;
    switch (entry.kind) {
    case K::quickWindow:
        item.title = MenuCommands::label(C::openQuickWindow);
        item.shortcut = MenuCommands::shortcut(C::openQuickWindow);
        item.symbol = QStringLiteral("tollix.logo");
        item.enabled = entry.enabled;
        letter = u'N';
        break;
    case K::latest:
        item.title = MenuCommands::label(C::openLatest);
        item.shortcut = MenuCommands::shortcut(C::openLatest);
        item.symbol = QStringLiteral("clock");
        letter = u'L';
        break;
    case K::bugsWindow:
        // The desktop has no dock to bring a closed window back: the tray is
        // the way to the captures' own window.
        item.title = QStringLiteral("Open Bugs Window");
        item.symbol = QStringLiteral("ladybug");
        return item;
    case K::project: {
        item.title =
            QStringLiteral("Project: ") + projectName.value_or(QStringLiteral("My Project"));
        item.shortcut = QKeySequence(Qt::META | Qt::Key_F);
        item.symbol = QStringLiteral("folder");
        item.hasProjectsSubmenu = true;
        const QString label = leaderLabel(leaderKey);
        const QString own = QStringLiteral("Super+F");
        item.toolTip =
            label.isEmpty() ? own : own + QStringLiteral(" or ") + label + QStringLiteral(" F");
        return item;
    }
    case K::stop:
        item.title = MenuCommands::label(C::stopRecording);
        item.shortcut = MenuCommands::shortcut(C::stopRecording);
        item.symbol = QStringLiteral("stop.fill");
        letter = u'S';
        break;
    case K::start:
        item.title = MenuCommands::label(C::startRecording);
        item.shortcut = MenuCommands::shortcut(C::startRecording);
        item.symbol = QStringLiteral("circle.fill");
        letter = u'S';
        break;
    case K::fakeStart:
        item.title = MenuCommands::label(C::startFakeRecording);
        item.symbol = QStringLiteral("circle.dashed");
        item.toolTip = QStringLiteral("Shows the recording UI without recording anything");
        return item;
    case K::update:
        item.title = MenuCommands::label(C::restartToUpdate);
        item.symbol = QStringLiteral("arrow.down.circle");
        return item;
    case K::settings:
        item.title = MenuCommands::label(C::settings);
        item.shortcut = MenuCommands::shortcut(C::settings);
        item.symbol = QStringLiteral("gearshape");
        letter = u',';
        break;
    case K::setup:
        item.title = MenuCommands::label(C::setup);
        return item;
    case K::quit:
        item.title = MenuCommands::label(C::quit);
        item.shortcut = MenuCommands::shortcut(C::quit);
        item.symbol = QStringLiteral("power");
        letter = u'Q';
        break;
    case K::separator:
        return item;
    }
    if (!item.enabled)
        item.toolTip = QStringLiteral("Start recording first, to capture a bug and its context");
    else if (letter)
        item.toolTip = hint(leaderKey, *letter);
    return item;
}

} // namespace tollix
