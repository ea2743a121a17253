#include "ui/latest/LatestInboxController.h"

#include "app/library/CaptureLibrary.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"

#include "ui/latest/LatestRowStatus.h"
#include "ui/latest/ListKeyNavigator.h"
#include <QPointer>

#include <algorithm>

namespace tollix {

namespace {

bool hasCommandKeys(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool isDown(const InboxKey &key)
{
    return key.key == Qt::Key_Down || key.text == u"j";
}

bool isUp(const InboxKey &key)
{
    return key.key == Qt::Key_Up || key.text == u"k";
}

bool isReturn(const InboxKey &key)
{
    return key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
}

} // namespace

LatestInboxController::LatestInboxController(const CaptureLibrary &library,
                                             const platform::Clock &clock,
                                             platform::TimerSource &timers, Hooks hooks,
                                             QObject *parent)
    : QObject(parent), m_library(library), m_clock(clock), m_timers(timers),
      m_hooks(std::move(hooks))
{
    for (auto signal : {&CaptureLibrary::bugsChanged, &CaptureLibrary::projectsChanged,
                        &CaptureLibrary::sessionsChanged})
        connect(&m_library, signal, this, &LatestInboxController::modelChanged);
}

void LatestInboxController::modelChanged()
{
    m_listed.clear();
    emit changed();
}

LatestInboxController::~LatestInboxController() = default;

const QList<CaptureGroup> &LatestInboxController::listedGroups()
{
    static const QList<CaptureGroup> groups{CaptureGroup::inProgress, CaptureGroup::savedForLater};
    return groups;
}

QString LatestInboxController::title(CaptureGroup group)
{
    switch (group) {
    case CaptureGroup::inProgress:
        return QStringLiteral("In progress");
    case CaptureGroup::savedForLater:
        return QStringLiteral("Saved for later");
    case CaptureGroup::done:
        break;
    }
    return QStringLiteral("Done");
}

QString LatestInboxController::emptyLine(CaptureGroup group)
{
    return group == CaptureGroup::inProgress ? QStringLiteral("Nothing is being worked on")
                                             : QStringLiteral("Nothing saved for later");
}

QList<CaptureSummary> LatestInboxController::captures(CaptureGroup group) const
{
    if (const auto cached = m_listed.constFind(group); cached != m_listed.cend())
        return *cached;
    // One pass over the model's captures fills every listed section; only
    // the listed ones are copied, so a large library stays quick to open.
    // The model's visible captures: analysed ones whose report found
    // nothing to fix are hidden everywhere.
    const auto listedIn = [](const CaptureSummary &capture) -> std::optional<CaptureGroup> {
        const CaptureGroup of = captureGroup(capture);
        const bool hidden = capture.status.state() == BugStatus::State::analyzed &&
                            capture.report && capture.report->outcome == ReportOutcome::noIssue;
        if (of == CaptureGroup::done || hidden)
            return std::nullopt;
        return of;
    };
    // The lists are sized first: a list that grows copies every capture it
    // holds each time it moves to a larger block.
    QHash<CaptureGroup, qsizetype> counts;
    for (const CaptureSummary &capture : m_library.bugs()) {
        if (const auto of = listedIn(capture))
            ++counts[*of];
    }
    for (CaptureGroup listed : listedGroups()) {
        QList<CaptureSummary> list;
        list.reserve(counts.value(listed));
        m_listed.insert(listed, list);
    }
    for (const CaptureSummary &capture : m_library.bugs()) {
        if (const auto of = listedIn(capture))
            m_listed[*of].append(capture);
    }
    for (CaptureGroup listed : listedGroups()) {
        QList<CaptureSummary> &list = m_listed[listed];
        if (order(listed) == CaptureOrder::project)
            sortByProject(list,
                          [this](const CaptureSummary &capture) { return projectName(capture); });
        else
            sortByDate(list);
    }
    return m_listed.value(group);
}

QString LatestInboxController::projectName(const CaptureSummary &capture) const
{
    // The project of the capture's session; the default name when the
    // session or its project is gone.
    if (const auto owner = m_library.session(capture.sessionID)) {
        if (const auto project = m_library.projectForSession(*owner))
            return project->name;
    }
    return QStringLiteral("My Project");
}

QList<LatestInboxController::Item> LatestInboxController::focusItems() const
{
    QList<Item> items;
    for (CaptureGroup group : listedGroups()) {
        items.append(Item::header(group));
        if (!m_open.contains(group))
            continue;
        // Read through a const list: iterating the returned copy itself
        // would detach it from the cached one and copy every capture.
        const QList<CaptureSummary> listed = captures(group);
        items.reserve(items.size() + listed.size() + 1);
        for (const CaptureSummary &capture : listed)
            items.append(Item::row(capture.id));
    }
    return items;
}

LatestInboxController::Item LatestInboxController::initialFocus() const
{
    for (CaptureGroup group : listedGroups()) {
        if (!m_open.contains(group))
            continue;
        const QList<CaptureSummary> listed = captures(group);
        if (!listed.isEmpty())
            return Item::row(listed.first().id);
    }
    return Item::header(CaptureGroup::inProgress);
}

std::optional<CaptureGroup> LatestInboxController::focusedGroup() const
{
    if (!m_focused)
        return std::nullopt;
    if (!m_focused->isRow())
        return m_focused->group;
    if (const auto capture = m_library.bugSummary(m_focused->id))
        return captureGroup(*capture);
    return std::nullopt;
}

bool LatestInboxController::isEmpty() const
{
    for (CaptureGroup group : listedGroups()) {
        if (!captures(group).isEmpty())
            return false;
    }
    return true;
}

qsizetype LatestInboxController::finishedCaptureCount() const
{
    const QList<CaptureSummary> &captures = m_library.bugs();
    return std::count_if(captures.cbegin(), captures.cend(), [](const CaptureSummary &c) {
        const bool noIssue = c.status.state() == BugStatus::State::analyzed && c.report &&
                             c.report->outcome == ReportOutcome::noIssue;
        return captureGroup(c) == CaptureGroup::done && !noIssue;
    });
}

QString LatestInboxController::emptyTitle() const
{
    return finishedCaptureCount() > 0 ? QStringLiteral("Nothing in progress or saved for later")
                                      : QStringLiteral("Nothing captured yet");
}

std::optional<QString> LatestInboxController::emptyWhereHint() const
{
    const qsizetype finished = finishedCaptureCount();
    if (finished == 0)
        return std::nullopt;
    if (finished == 1)
        return QStringLiteral("Your finished capture is in the Bugs window.");
    return QStringLiteral("Your %1 finished captures are in the Bugs window.").arg(finished);
}

void LatestInboxController::openBugsWindow()
{
    if (m_hooks.openBugsWindow)
        m_hooks.openBugsWindow();
}

CaptureOrder LatestInboxController::order(CaptureGroup group) const
{
    return m_order.value(group, CaptureOrder::date);
}

void LatestInboxController::setFocused(const std::optional<Item> &item)
{
    if (m_focused == item)
        return;
    m_focused = item;
    if (item && item->isRow())
        emit rowFocused(item->id);
    emit changed();
}

void LatestInboxController::setKeyboardFocus(bool focus)
{
    if (m_keyboardFocus == focus)
        return;
    m_keyboardFocus = focus;
    emit changed();
}

void LatestInboxController::setFillsHeight(bool fills)
{
    if (m_fillsHeight == fills)
        return;
    m_fillsHeight = fills;
    emit changed();
}

void LatestInboxController::setHighlightedID(const std::optional<QUuid> &id)
{
    if (m_highlightedID == id)
        return;
    m_highlightedID = id;
    emit changed();
}

void LatestInboxController::setOrderMenuSelection(CaptureOrder order)
{
    if (m_orderMenuSelection == order)
        return;
    m_orderMenuSelection = order;
    emit changed();
}

void LatestInboxController::hoverRow(const QUuid &id, bool inside)
{
    // A late exit of the previous row never clears the row now entered.
    if (inside) {
        if (m_hoveredRow == id)
            return;
        m_hoveredRow = id;
    } else {
        if (m_hoveredRow != id)
            return;
        m_hoveredRow.reset();
    }
    emit changed();
}

void LatestInboxController::setOrderMenu(const std::optional<CaptureGroup> &menu)
{
    if (m_orderMenu == menu)
        return;
    m_orderMenu = menu;
    if (m_hooks.onOrderMenuChange)
        m_hooks.onOrderMenuChange(menu.has_value());
    emit changed();
}

void LatestInboxController::toggle(CaptureGroup group)
{
    if (m_open.contains(group)) {
        m_open.remove(group);
        if (m_focused && m_focused->isRow()) {
            const auto capture = m_library.bugSummary(m_focused->id);
            if (capture && captureGroup(*capture) == group)
                m_focused = Item::header(group);
        }
    } else {
        m_open.insert(group);
    }
    emit changed();
}

void LatestInboxController::openOrderMenu(CaptureGroup group)
{
    m_linkSequence.reset();
    m_orderMenuSelection = order(group);
    setOrderMenu(group);
    emit changed();
}

void LatestInboxController::closeOrderMenu()
{
    setOrderMenu(std::nullopt);
    setKeyboardFocus(true);
}

void LatestInboxController::chooseOrder(CaptureGroup group, CaptureOrder order)
{
    m_order.insert(group, order);
    m_listed.clear();
    if (m_orderMenu)
        closeOrderMenu();
    emit changed();
}

void LatestInboxController::select(const CaptureSummary &capture)
{
    if (m_orderMenu)
        closeOrderMenu();
    setFocused(Item::row(capture.id));
    setKeyboardFocus(true);
    if (m_hooks.onSelect)
        m_hooks.onSelect(capture, m_rowFrames.value(capture.id));
}

void LatestInboxController::moveFocus(int delta)
{
    const QList<Item> items = focusItems();
    if (items.isEmpty())
        return;
    const qsizetype n = items.size();
    const qsizetype at = m_focused ? items.indexOf(*m_focused) : -1;
    if (at < 0) {
        setFocused(delta > 0 ? items.first() : items.last());
        return;
    }
    setFocused(items[(at + delta + n) % n]);
}

bool LatestInboxController::expandsToFill(CaptureGroup group) const
{
    if (!m_fillsHeight)
        return false;
    if (m_open.contains(CaptureGroup::savedForLater))
        return group == CaptureGroup::savedForLater &&
               !captures(CaptureGroup::savedForLater).isEmpty();
    if (m_open.contains(CaptureGroup::inProgress))
        return group == CaptureGroup::inProgress && !captures(CaptureGroup::inProgress).isEmpty();
    return false;
}

void LatestInboxController::resetFocus()
{
    setOrderMenu(std::nullopt);
    m_linkSequence.reset();
    setFocused(initialFocus());
    setKeyboardFocus(true);
    emit changed();
}

void LatestInboxController::handleCollapseRequest()
{
    if (m_keyboardFocus && focusedGroup() == CaptureGroup::inProgress)
        toggle(CaptureGroup::inProgress);
    else
        toggle(CaptureGroup::savedForLater);
}

bool LatestInboxController::handleKey(const InboxKey &key)
{
    if (key.autoRepeat)
        return false;
    if (m_orderMenu)
        return handleOrderMenuKey(key);

    switch (handleJumpKey(key)) {
    case JumpOutcome::first:
    case JumpOutcome::last: {
        const bool last = key.text == u"G";
        m_linkSequence.reset();
        const QList<Item> items = focusItems();
        if (items.isEmpty())
            setFocused(std::nullopt);
        else
            setFocused(last ? items.last() : items.first());
        return true;
    }
    case JumpOutcome::armed:
        m_linkSequence.reset();
        return true;
    case JumpOutcome::none:
        break;
    }

    if (key.modifiers &
        (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return false;
    if (handleLinkKey(key.text))
        return true;
    if (isDown(key)) {
        moveFocus(+1);
        return true;
    }
    if (isUp(key)) {
        moveFocus(-1);
        return true;
    }
    if (key.text == u"o") {
        openOrderMenu(focusedGroup().value_or(CaptureGroup::savedForLater));
        return true;
    }
    if (isReturn(key)) {
        // The empty panel's one action: the finished captures it points to.
        if (isEmpty() && emptyWhereHint()) {
            openBugsWindow();
            return true;
        }
        if (!m_focused)
            return false;
        if (!m_focused->isRow()) {
            toggle(m_focused->group);
            return true;
        }
        if (const auto capture = m_library.bugSummary(m_focused->id))
            select(*capture);
        return true;
    }
    return false;
}

LatestInboxController::JumpOutcome LatestInboxController::handleJumpKey(const InboxKey &key)
{
    if (hasCommandKeys(key.modifiers))
        return JumpOutcome::none;
    // The shared list keys decide the chord; the inbox moves for j/k and
    // the arrows itself, so only "g", "G" and "o" are read from the answer.
    const ListKeyNavigator::Outcome outcome = m_jumpKeys.handle(
        ListKeyNavigator::Arrow::none, key.text, std::nullopt, 1, m_clock.hostTime());
    if (outcome.kind == ListKeyNavigator::Outcome::Kind::consumed)
        return JumpOutcome::armed;
    if (outcome.kind != ListKeyNavigator::Outcome::Kind::move)
        return JumpOutcome::none;
    if (key.text == u"G")
        return JumpOutcome::last;
    return key.text == u"o" ? JumpOutcome::first : JumpOutcome::none;
}

bool LatestInboxController::handleLinkKey(const QString &characters)
{
    std::optional<CaptureSummary> capture;
    if (m_focused && m_focused->isRow())
        capture = m_library.bugSummary(m_focused->id);
    const auto link =
        capture ? LatestRowStatus::link(capture->issues, capture->handoff) : std::nullopt;
    if (!link) {
        m_linkSequence.reset();
        return false;
    }
    if (characters == u"f" && m_linkSequence && m_linkSequence->item == *m_focused) {
        m_linkSequence.reset();
        if (m_hooks.openURL)
            m_hooks.openURL(link->url);
        return true;
    }
    if (characters != u"o") {
        m_linkSequence.reset();
        return false;
    }
    armLinkSequence(*m_focused, captureGroup(*capture));
    return true;
}

void LatestInboxController::armLinkSequence(const Item &item, CaptureGroup group)
{
    const LinkSequence sequence{item, QUuid::createUuid()};
    m_linkSequence = sequence;
    m_linkTasks.removeIf([](const auto &task) { return !task->isPending(); });
    QPointer<LatestInboxController> self(this);
    m_linkTasks.append(m_timers.schedule(linkWindow, [self, sequence, group] {
        if (self)
            self->linkSequenceEnded(sequence, group);
    }));
}

void LatestInboxController::linkSequenceEnded(const LinkSequence &sequence, CaptureGroup group)
{
    if (m_linkSequence != sequence)
        return;
    m_linkSequence.reset();
    if (m_focused == sequence.item && !m_orderMenu)
        openOrderMenu(group);
}

bool LatestInboxController::handleOrderMenuKey(const InboxKey &key)
{
    const QList<CaptureOrder> &orders = allCaptureOrders();
    switch (handleJumpKey(key)) {
    case JumpOutcome::last:
        setOrderMenuSelection(orders.last());
        return true;
    case JumpOutcome::first:
        setOrderMenuSelection(orders.first());
        return true;
    case JumpOutcome::armed:
        return true;
    case JumpOutcome::none:
        break;
    }
    if (key.key == Qt::Key_Escape) {
        closeOrderMenu();
        return true;
    }
    const qsizetype at = orders.indexOf(m_orderMenuSelection);
    const qsizetype n = orders.size();
    if (isDown(key)) {
        setOrderMenuSelection(orders[(at + 1) % n]);
        return true;
    }
    if (isUp(key)) {
        setOrderMenuSelection(orders[(at - 1 + n) % n]);
        return true;
    }
    if (isReturn(key) || key.key == Qt::Key_Space) {
        m_order.insert(*m_orderMenu, m_orderMenuSelection);
        m_listed.clear();
        closeOrderMenu();
        emit changed();
        return true;
    }
    return true;
}

void LatestInboxController::updateRowFrames(const QHash<QUuid, QRectF> &frames)
{
    m_rowFrames = frames;
    if (m_hooks.onRowFrames)
        m_hooks.onRowFrames(frames);
}

void LatestInboxController::openLink(const CaptureSummary &capture)
{
    m_linkSequence.reset();
    if (const auto link = LatestRowStatus::link(capture.issues, capture.handoff);
        link && m_hooks.openURL)
        m_hooks.openURL(link->url);
}

void LatestInboxController::clickHeader(CaptureGroup group)
{
    if (m_orderMenu)
        closeOrderMenu();
    setFocused(Item::header(group));
    toggle(group);
}

void LatestInboxController::clickChevron(CaptureGroup group)
{
    setFocused(Item::header(group));
    toggle(group);
}

void LatestInboxController::clickOrderButton(CaptureGroup group)
{
    if (m_orderMenu != group)
        openOrderMenu(group);
    else
        closeOrderMenu();
}

} // namespace tollix
