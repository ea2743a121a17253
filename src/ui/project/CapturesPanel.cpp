#include "ui/project/CapturesPanel.h"

#include "app/Toasts.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ProjectWindowPort.h"
#include "model/TimeFormat.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/kit/Palette.h"
#include "ui/latest/CaptureListFormat.h"
#include "ui/project/ProjectWindowState.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

namespace tollix {

namespace {

const QString noProjectName = QStringLiteral("My Project");

bool hasCommandKeys(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool isReturn(const CapturesPanelKey &key)
{
    return key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
}

ListKeyNavigator::Arrow arrowOf(const CapturesPanelKey &key)
{
    if (key.key == Qt::Key_Down)
        return ListKeyNavigator::Arrow::down;
    if (key.key == Qt::Key_Up)
        return ListKeyNavigator::Arrow::up;
    return ListKeyNavigator::Arrow::none;
}

// Only the web's own schemes open: a stored address could name anything
// the desktop knows how to run.
std::optional<QUrl> webAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

} // namespace

const QList<CaptureSummary> &CapturesPanel::Groups::list(CaptureGroup group) const
{
    switch (group) {
    case CaptureGroup::inProgress:
        return inProgress;
    case CaptureGroup::done:
        return done;
    case CaptureGroup::savedForLater:
        break;
    }
    return saved;
}

qsizetype CapturesPanel::Groups::count(CaptureGroup group) const
{
    switch (group) {
    case CaptureGroup::inProgress:
        return inProgressCount;
    case CaptureGroup::done:
        return doneCount;
    case CaptureGroup::savedForLater:
        break;
    }
    return saved.size();
}

QList<QUuid> CapturesPanel::Groups::inProgressIDs() const
{
    QList<QUuid> ids;
    ids.reserve(inProgress.size());
    for (const CaptureSummary &capture : inProgress)
        ids.append(capture.id);
    return ids;
}

CapturesPanel::CapturesPanel(ProjectWindowSources sources, ProjectWindowState &state,
                             const platform::Clock &clock, platform::TimerSource &timers,
                             Hooks hooks, QObject *parent)
    : QObject(parent), m_sources(sources), m_state(state), m_clock(clock), m_timers(timers),
      m_hooks(std::move(hooks))
{
    // The captures, and the sessions and projects they belong to.
    for (auto signal : {&CaptureLibrary::bugsChanged, &CaptureLibrary::projectsChanged,
                        &CaptureLibrary::sessionsChanged, &CaptureLibrary::activeProjectIDChanged})
        connect(&m_sources.library, signal, this, &CapturesPanel::changed);
    connect(&m_state, &ProjectWindowState::focusRequestChanged, this,
            &CapturesPanel::focusRequestChanged);
}

CapturesPanel::~CapturesPanel()
{
    cancelPendingLink();
    m_state.setCloseTransient({});
}

const QList<CaptureGroup> &CapturesPanel::shownGroups()
{
    static const QList<CaptureGroup> groups{CaptureGroup::inProgress, CaptureGroup::done,
                                            CaptureGroup::savedForLater};
    return groups;
}

QString CapturesPanel::title(CaptureGroup group)
{
    switch (group) {
    case CaptureGroup::inProgress:
        return QStringLiteral("In progress");
    case CaptureGroup::done:
        return QStringLiteral("Done");
    case CaptureGroup::savedForLater:
        break;
    }
    return QStringLiteral("Saved for later");
}

QString CapturesPanel::helpLabel(CaptureGroup group)
{
    switch (group) {
    case CaptureGroup::inProgress:
        return QStringLiteral("in-progress captures");
    case CaptureGroup::done:
        return QStringLiteral("done captures");
    case CaptureGroup::savedForLater:
        break;
    }
    return QStringLiteral("saved captures");
}

QString CapturesPanel::emptyLine(CaptureGroup group) const
{
    switch (group) {
    case CaptureGroup::inProgress:
        return QStringLiteral("Nothing is being worked on in ") + activeProjectName();
    case CaptureGroup::done:
        return QStringLiteral("Nothing finished yet in ") + activeProjectName();
    case CaptureGroup::savedForLater:
        break;
    }
    return QStringLiteral("Nothing saved for later in ") + activeProjectName();
}

QString CapturesPanel::activeProjectName() const
{
    const std::optional<Project> project = m_sources.library.activeProject();
    return project ? project->name : noProjectName;
}

QString CapturesPanel::projectName(const CaptureSummary &capture) const
{
    return captureProjectName(m_sources.library, capture).value_or(noProjectName);
}

CapturesPanel::Groups CapturesPanel::groupedCaptures() const
{
    Groups groups;
    const std::optional<Project> project = m_sources.library.activeProject();
    if (!project)
        return groups;
    for (const CaptureSummary &capture : m_sources.bugList.visibleBugsInProject(project->id)) {
        switch (captureGroup(capture)) {
        case CaptureGroup::inProgress:
            groups.inProgress.append(capture);
            break;
        case CaptureGroup::done:
            groups.done.append(capture);
            break;
        case CaptureGroup::savedForLater:
            groups.saved.append(capture);
            break;
        }
    }
    const auto name = [this](const CaptureSummary &capture) { return projectName(capture); };
    for (CaptureGroup group : shownGroups()) {
        QList<CaptureSummary> &list = group == CaptureGroup::inProgress ? groups.inProgress
                                      : group == CaptureGroup::done     ? groups.done
                                                                        : groups.saved;
        if (order(group) == CaptureOrder::project)
            sortByProject(list, name);
        else
            sortByDate(list);
    }
    groups.inProgressCount = groups.inProgress.size();
    groups.doneCount = groups.done.size();
    if (groups.inProgress.size() > rowLimit)
        groups.inProgress.resize(rowLimit);
    if (groups.done.size() > rowLimit)
        groups.done.resize(rowLimit);
    return groups;
}

QString CapturesPanel::rowTitle(const CaptureSummary &capture)
{
    if (!capture.comment.isEmpty())
        return capture.comment;
    if (capture.report && !capture.report->title.isEmpty())
        return capture.report->title;
    return capture.displayTitle();
}

QString CapturesPanel::statusLine(const CaptureSummary &capture) const
{
    std::optional<QString> tracker;
    std::optional<QDateTime> issueDate;
    if (!capture.issues.isEmpty()) {
        tracker = capture.issues.last().tracker;
        issueDate = capture.issues.last().createdAt;
    }
    return CaptureListFormat::statusLine(capture.status, capture.handoff, tracker, issueDate,
                                         capture.createdAt);
}

QString CapturesPanel::linkHelp(const CaptureLink &link)
{
    const QString host = link.url.host();
    return QStringLiteral("Open ") + (host.isEmpty() ? QStringLiteral("link") : host) +
           QStringLiteral(" · O F");
}

QString CapturesPanel::savedNote(const CaptureSummary &capture)
{
    return capture.comment.isEmpty() ? QStringLiteral("No note added") : capture.comment;
}

QString CapturesPanel::timeLine(const CaptureSummary &capture)
{
    QString line = capture.createdAt.toLocalTime().toString(QStringLiteral("HH:mm"));
    if (capture.clip)
        line += QStringLiteral(" · ") + TimeFormat::duration(capture.clip->durationSeconds);
    return line;
}

std::optional<QString> CapturesPanel::thumbnailPath(const CaptureSummary &capture) const
{
    if (!capture.thumbnailFileName)
        return std::nullopt;
    const std::optional<Session> session = m_sources.library.session(capture.sessionID);
    if (!session)
        return std::nullopt;
    const std::optional<QString> folder =
        m_sources.library.store().bugFolderPath(capture, *session);
    if (!folder)
        return std::nullopt;
    return QDir(*folder).filePath(*capture.thumbnailFileName);
}

QString CapturesPanel::orderHelp(CaptureGroup group)
{
    return QStringLiteral("Order ") + helpLabel(group) + QStringLiteral(" · O");
}

QString CapturesPanel::foldHelp(CaptureGroup group) const
{
    return (isOpen(group) ? QStringLiteral("Collapse") : QStringLiteral("Expand")) +
           QStringLiteral(" ") + helpLabel(group) + QStringLiteral(" · Z");
}

std::optional<CapturesPanel::CaptureLink> CapturesPanel::captureLink(const CaptureSummary &capture)
{
    if (capture.handoff && capture.handoff->state == HandoffInfo::State::done &&
        capture.handoff->pullRequest) {
        if (const auto url = webAddress(QUrl(capture.handoff->pullRequest->trimmed())))
            return CaptureLink{*url, true};
    }
    if (capture.issues.isEmpty())
        return std::nullopt;
    if (const auto url = webAddress(capture.issues.last().url))
        return CaptureLink{*url, false};
    return std::nullopt;
}

void CapturesPanel::openLink(const CaptureSummary &capture)
{
    const std::optional<CaptureLink> link = captureLink(capture);
    if (!link)
        return;
    if (m_hooks.toasts) {
        const QString title = CaptureListFormat::openingLinkText(
            link->isPullRequest, capture.issues.isEmpty()
                                     ? std::nullopt
                                     : std::optional<QString>(capture.issues.last().tracker));
        m_hooks.toasts->show(Toasts(m_sources.settings.toastPosition())
                                 .notice(title, std::nullopt,
                                         QStringLiteral("arrow.up.right.square"),
                                         Palette::inkSecondary()));
    }
    if (m_hooks.openURL)
        m_hooks.openURL(link->url);
}

void CapturesPanel::openCapture(const CaptureSummary &capture)
{
    m_sources.windows.showInBugsWindow(capture);
}

void CapturesPanel::revealCapture(const CaptureSummary &capture)
{
    m_sources.windows.revealCapture(capture);
}

void CapturesPanel::setOpen(CaptureGroup group, bool open)
{
    m_open.insert(group, open);
    emit changed();
}

void CapturesPanel::toggleGroup(CaptureGroup group)
{
    cancelPendingLink();
    const bool open = !isOpen(group);
    const Groups groups = groupedCaptures();
    const bool focusInside =
        m_focusedItem && m_focusedItem->groupOf(groups.inProgressIDs()) == group;
    setOpen(group, open);
    if (!open && focusInside)
        setFocusedItem(group == CaptureGroup::savedForLater ? CapturesFocusItem::savedCollapse()
                                                            : CapturesFocusItem::toggle(group));
}

void CapturesPanel::setOrder(CaptureGroup group, CaptureOrder order)
{
    if (this->order(group) == order)
        return;
    m_order.insert(group, order);
    emit changed();
}

void CapturesPanel::setOrderHighlight(CaptureOrder order)
{
    if (m_orderHighlight == order)
        return;
    m_orderHighlight = order;
    emit changed();
}

void CapturesPanel::openOrderMenu(CaptureGroup group,
                                  const std::optional<CapturesFocusItem> &returnFocus)
{
    cancelPendingLink();
    m_orderReturnFocus = returnFocus;
    m_orderHighlight = order(group);
    m_orderMenu = group;
    setKeyboardFocus(true);
    QPointer<CapturesPanel> self(this);
    m_state.setCloseTransient([self] { return self && self->closeOrderMenu(true); });
    emit changed();
}

bool CapturesPanel::closeOrderMenu(bool restoreFocus)
{
    m_state.setCloseTransient({});
    if (!m_orderMenu)
        return false;
    m_orderMenu.reset();
    if (restoreFocus && m_orderReturnFocus) {
        setFocusedItem(m_orderReturnFocus);
        setKeyboardFocus(true);
    }
    emit changed();
    return true;
}

void CapturesPanel::toggleOrderMenu(CaptureGroup group)
{
    if (m_orderMenu == group)
        closeOrderMenu(true);
    else
        openOrderMenu(group, m_focusedItem);
}

void CapturesPanel::chooseOrder(CaptureOrder order)
{
    if (!m_orderMenu)
        return;
    setOrder(*m_orderMenu, order);
    closeOrderMenu(true);
}

QList<CapturesFocusItem> CapturesPanel::focusItems() const
{
    return focusItems(groupedCaptures());
}

QList<CapturesFocusItem> CapturesPanel::focusItems(const Groups &groups) const
{
    QList<CapturesFocusItem> items;
    items.append(CapturesFocusItem::toggle(CaptureGroup::inProgress));
    if (isOpen(CaptureGroup::inProgress)) {
        for (const CaptureSummary &capture : groups.inProgress)
            items.append(CapturesFocusItem::row(capture.id));
    }
    items.append(CapturesFocusItem::toggle(CaptureGroup::done));
    if (isOpen(CaptureGroup::done)) {
        for (const CaptureSummary &capture : groups.done)
            items.append(CapturesFocusItem::row(capture.id));
    }
    items.append(CapturesFocusItem::savedCollapse());
    if (isOpen(CaptureGroup::savedForLater)) {
        for (const CaptureSummary &capture : groups.saved)
            items.append(CapturesFocusItem::saved(capture.id));
    }
    return items;
}

void CapturesPanel::setFocusedItem(const std::optional<CapturesFocusItem> &item)
{
    if (m_focusedItem == item)
        return;
    m_focusedItem = item;
    emit changed();
    if (item)
        emit focusedItemChanged(*item);
}

void CapturesPanel::setKeyboardFocus(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    if (focused) {
        emit keyboardFocusWanted();
    } else {
        m_state.setCloseTransient({});
        closeOrderMenu(false);
    }
    emit changed();
}

bool CapturesPanel::isFocused(const CapturesFocusItem &item) const
{
    return m_focused && m_focusedItem == item;
}

void CapturesPanel::focusFirstItem()
{
    const QList<CapturesFocusItem> items = focusItems();
    std::optional<CapturesFocusItem> first;
    for (const CapturesFocusItem &item : items) {
        if (item.isCaptureRow()) {
            first = item;
            break;
        }
    }
    if (!first && !items.isEmpty())
        first = items.first();
    setFocusedItem(first);
    setKeyboardFocus(true);
}

void CapturesPanel::shown()
{
    if (!m_state.contentFocusPending())
        return;
    m_state.setContentFocusPending(false);
    QPointer<CapturesPanel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->focusFirstItem();
    });
}

void CapturesPanel::focusRequestChanged()
{
    if (m_state.focusRequest().target != ProjectFocusTarget::content ||
        !m_state.contentFocusPending())
        return;
    m_state.setContentFocusPending(false);
    focusFirstItem();
}

bool CapturesPanel::handleKey(const CapturesPanelKey &key)
{
    if (key.autoRepeat || hasCommandKeys(key.modifiers))
        return false;
    if (m_orderMenu)
        return handleOrderMenuKey(key, *m_orderMenu);

    const std::optional<QUuid> pending = m_pendingLink;
    cancelPendingLink();
    if (key.text == u"f" && pending && m_focusedItem == CapturesFocusItem::row(*pending)) {
        if (const std::optional<CaptureSummary> capture = m_sources.library.bugSummary(*pending)) {
            openLink(*capture);
            return true;
        }
    }

    const Groups groups = groupedCaptures();
    const QList<CapturesFocusItem> items = focusItems(groups);
    std::optional<int> current;
    if (m_focusedItem) {
        const qsizetype at = items.indexOf(*m_focusedItem);
        if (at >= 0)
            current = int(at);
    }
    const ListKeyNavigator::Outcome outcome =
        m_keys.handle(arrowOf(key), key.text, current, int(items.size()), m_clock.hostTime());
    switch (outcome.kind) {
    case ListKeyNavigator::Outcome::Kind::move:
        setFocusedItem(items[outcome.index]);
        return true;
    case ListKeyNavigator::Outcome::Kind::consumed:
        return true;
    case ListKeyNavigator::Outcome::Kind::notHandled:
        break;
    }
    if (!current)
        return false;

    const CapturesFocusItem item = *m_focusedItem;
    const CaptureGroup group = item.groupOf(groups.inProgressIDs());
    if (key.text == u"z") {
        toggleGroup(group);
        return true;
    }
    if (key.text == u"o") {
        if (item.kind == CapturesFocusItem::Kind::row) {
            const std::optional<CaptureSummary> capture = m_sources.library.bugSummary(item.id);
            if (capture && captureLink(*capture)) {
                armPendingLink(item.id, group);
                return true;
            }
        }
        openOrderMenu(group, item);
        return true;
    }
    if (isReturn(key)) {
        switch (item.kind) {
        case CapturesFocusItem::Kind::toggle:
        case CapturesFocusItem::Kind::savedCollapse:
            toggleGroup(group);
            break;
        case CapturesFocusItem::Kind::row:
            if (const std::optional<CaptureSummary> capture = m_sources.library.bugSummary(item.id))
                openCapture(*capture);
            break;
        case CapturesFocusItem::Kind::saved:
            if (const std::optional<CaptureSummary> capture = m_sources.library.bugSummary(item.id))
                revealCapture(*capture);
            break;
        }
        return true;
    }
    return false;
}

bool CapturesPanel::handleOrderMenuKey(const CapturesPanelKey &key, CaptureGroup group)
{
    const QList<CaptureOrder> &orders = allCaptureOrders();
    const qsizetype at = orders.indexOf(m_orderHighlight);
    const qsizetype n = orders.size();
    if (key.key == Qt::Key_Down || key.text == u"j") {
        setOrderHighlight(orders[(at + 1) % n]);
        return true;
    }
    if (key.key == Qt::Key_Up || key.text == u"k") {
        setOrderHighlight(orders[(at - 1 + n) % n]);
        return true;
    }
    if (isReturn(key)) {
        setOrder(group, m_orderHighlight);
        closeOrderMenu(true);
        return true;
    }
    return false;
}

void CapturesPanel::armPendingLink(const QUuid &id, CaptureGroup group)
{
    m_pendingLink = id;
    QPointer<CapturesPanel> self(this);
    m_pendingLinkTask = m_timers.schedule(linkWindow, [self, id, group] {
        if (self)
            self->pendingLinkEnded(id, group);
    });
    emit changed();
}

void CapturesPanel::pendingLinkEnded(const QUuid &id, CaptureGroup group)
{
    if (m_pendingLink != id)
        return;
    m_pendingLink.reset();
    m_pendingLinkTask.reset();
    if (m_focused && m_focusedItem == CapturesFocusItem::row(id))
        openOrderMenu(group, CapturesFocusItem::row(id));
    else
        emit changed();
}

void CapturesPanel::cancelPendingLink()
{
    if (m_pendingLinkTask) {
        m_pendingLinkTask->cancel();
        m_pendingLinkTask.reset();
    }
    m_pendingLink.reset();
}

} // namespace tollix
