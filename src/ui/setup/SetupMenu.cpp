#include "ui/setup/SetupMenu.h"

#include "ui/setup/NewProjectDraft.h"

#include <algorithm>

namespace tollix {

namespace {

const QList<AmpOrbSize> orbSizes{AmpOrbSize::tiny,  AmpOrbSize::small,   AmpOrbSize::medium,
                                 AmpOrbSize::large, AmpOrbSize::xxlarge, AmpOrbSize::xxxlarge};

} // namespace

namespace SetupMenus {

QList<SetupMenuOption> options(const NewProjectDraft &draft, SetupMenu menu)
{
    QList<SetupMenuOption> listed;
    switch (menu) {
    case SetupMenu::container:
        for (const TrackerContainer &container : draft.containers())
            listed.append({container.id, NewProjectDraft::containerLabel(container)});
        break;
    case SetupMenu::issueType:
        listed.append({QString(), draft.issueProvider() == IssueProvider::linear
                                      ? QStringLiteral("No label")
                                      : QStringLiteral("Tracker default")});
        for (const TrackerIssueType &type : draft.issueTypes())
            listed.append({type.id, type.name});
        break;
    case SetupMenu::orbSize:
        for (AmpOrbSize size : orbSizes)
            listed.append({toText(size), menuLabel(size)});
        break;
    case SetupMenu::sourceTarget:
        for (const RecordingSourceOption &option : draft.sourceOptions().value(draft.sourceKind()))
            listed.append({option.key, option.label});
        break;
    }
    return listed;
}

QString selection(const NewProjectDraft &draft, SetupMenu menu)
{
    switch (menu) {
    case SetupMenu::container:
        return draft.containerID();
    case SetupMenu::issueType:
        return draft.issueTypeID();
    case SetupMenu::orbSize:
        return toText(draft.orbSize());
    case SetupMenu::sourceTarget:
        return draft.sourceKey();
    }
    return {};
}

void write(NewProjectDraft &draft, SetupMenu menu, const QString &id)
{
    switch (menu) {
    case SetupMenu::container:
        draft.setContainerID(id);
        if (const std::optional<IssueProvider> tracker = draft.issueProvider())
            draft.reloadIssueTypes(*tracker);
        break;
    case SetupMenu::issueType:
        draft.setIssueTypeID(id);
        break;
    case SetupMenu::orbSize:
        draft.setOrbSize(fromText<AmpOrbSize>(id).value_or(AmpOrbSize::medium));
        break;
    case SetupMenu::sourceTarget:
        draft.setSourceKey(id);
        break;
    }
}

qreal listHeight(qsizetype optionCount)
{
    const qsizetype rows = std::clamp<qsizetype>(optionCount, 1, visibleRows);
    return rowHeight * qreal(rows) + 8;
}

QRectF listFrame(const QRectF &toggle, qsizetype optionCount, qreal columnHeight)
{
    const qreal height = listHeight(optionCount);
    qreal top = toggle.bottom() + 4;
    if (toggle.bottom() + 4 + height > columnHeight && toggle.top() - 4 > height)
        top = toggle.top() - 4 - height;
    return QRectF(toggle.left(), top, toggle.width(), height);
}

ListKeyResult listKey(const QList<SetupMenuOption> &options,
                      const std::optional<QString> &highlight, ListKey key)
{
    const qsizetype count = options.size();
    if (count == 0 || key == ListKey::other)
        return {};
    qsizetype index = -1;
    if (highlight) {
        for (qsizetype i = 0; i < count; ++i) {
            if (options.at(i).id == *highlight) {
                index = i;
                break;
            }
        }
    }
    ListKeyResult result;
    result.handled = true;
    switch (key) {
    case ListKey::down:
        result.highlight = options.at(index < 0 ? 0 : (index + 1) % count).id;
        break;
    case ListKey::up:
        result.highlight = options.at(index < 0 ? count - 1 : (index - 1 + count) % count).id;
        break;
    case ListKey::pick:
        result.pick = highlight ? *highlight : options.constFirst().id;
        break;
    case ListKey::other:
        break;
    }
    return result;
}

std::optional<QString> openingHighlight(const QList<SetupMenuOption> &options,
                                        const QString &selection)
{
    for (const SetupMenuOption &option : options) {
        if (option.id == selection)
            return option.id;
    }
    if (options.isEmpty())
        return std::nullopt;
    return options.constFirst().id;
}

} // namespace SetupMenus

} // namespace tollix
