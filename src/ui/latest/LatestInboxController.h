#pragma once

#include "model/CaptureSummary.h"
#include "ui/latest/CaptureGroup.h"
#include "ui/latest/ListKeyNavigator.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class CaptureLibrary;

namespace platform {
class ScheduledCall;
class TimerSource;
class Clock;
} // namespace platform

// One key-down as the inbox sees it.
struct InboxKey
{
    int key = 0; // Qt::Key
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool autoRepeat = false;
};

// The rules of the Latest inbox: which captures its two sections list and
// in which order, which sections are open, the keyboard focus and every
// key (j/k and the arrows, g o and G, the order menu, o f for a row's
// link). The widget paints this state and forwards input. Main thread.
class LatestInboxController final : public QObject
{
    Q_OBJECT

public:
    // The unit of keyboard focus: a section header or a capture's row.
    struct Item
    {
        enum class Kind { header, row };
        Kind kind = Kind::header;
        CaptureGroup group = CaptureGroup::inProgress;
        QUuid id;

        static Item header(CaptureGroup g) { return {Kind::header, g, {}}; }
        static Item row(const QUuid &id) { return {Kind::row, CaptureGroup::inProgress, id}; }
        bool isRow() const { return kind == Kind::row; }
        bool operator==(const Item &other) const
        {
            return kind == other.kind &&
                   (kind == Kind::header ? group == other.group : id == other.id);
        }
    };

    // A pending "o" then "f": the row focused at "o" and a fresh token.
    struct LinkSequence
    {
        Item item;
        QUuid token;
        bool operator==(const LinkSequence &) const = default;
    };

    enum class JumpOutcome { none, armed, first, last };

    // How long "g" waits for "o", and "o" for "f".
    static constexpr double jumpWindow = ListKeyNavigator::chordWindow;
    static constexpr double linkWindow = 1.0;

    struct Hooks
    {
        // A row was chosen, with its last reported frame (empty when none).
        std::function<void(const CaptureSummary &, const QRectF &)> onSelect;
        std::function<void(bool)> onOrderMenuChange;
        std::function<void(const QHash<QUuid, QRectF> &)> onRowFrames;
        // Opens a web address in the browser.
        std::function<void(const QUrl &)> openURL;
        // Brings up the Bugs window, where the finished captures are.
        std::function<void()> openBugsWindow;
    };

    LatestInboxController(const CaptureLibrary &library, const platform::Clock &clock,
                          platform::TimerSource &timers, Hooks hooks = {},
                          QObject *parent = nullptr);
    ~LatestInboxController() override;

    // The sections the inbox lists, in order.
    static const QList<CaptureGroup> &listedGroups();
    static QString title(CaptureGroup group);
    static QString emptyLine(CaptureGroup group);

    QList<CaptureSummary> captures(CaptureGroup group) const;
    QString projectName(const CaptureSummary &capture) const;
    QList<Item> focusItems() const;
    Item initialFocus() const;
    std::optional<CaptureGroup> focusedGroup() const;
    bool isEmpty() const;
    // What the empty panel says: that nothing was captured, or, when the
    // library holds finished captures the panel does not list, where they
    // are; none leaves the recording hint in place.
    QString emptyTitle() const;
    std::optional<QString> emptyWhereHint() const;
    // The hint's action: the finished captures in the Bugs window.
    void openBugsWindow();

    void toggle(CaptureGroup group);
    void openOrderMenu(CaptureGroup group);
    void closeOrderMenu();
    void chooseOrder(CaptureGroup group, CaptureOrder order);
    void select(const CaptureSummary &capture);
    void moveFocus(int delta);
    bool expandsToFill(CaptureGroup group) const;
    void resetFocus();
    void handleCollapseRequest();
    bool handleKey(const InboxKey &key);
    void updateRowFrames(const QHash<QUuid, QRectF> &frames);
    // Runs the link of a row (its button).
    void openLink(const CaptureSummary &capture);
    // A click on a section header: closes a menu, focuses and toggles.
    void clickHeader(CaptureGroup group);
    // The chevron: focuses and toggles, leaving a menu open.
    void clickChevron(CaptureGroup group);
    // The order button: opens this section's menu, or closes it.
    void clickOrderButton(CaptureGroup group);

    // State.
    bool isOpen(CaptureGroup group) const { return m_open.contains(group); }
    CaptureOrder order(CaptureGroup group) const;
    const std::optional<Item> &focused() const { return m_focused; }
    const std::optional<CaptureGroup> &orderMenu() const { return m_orderMenu; }
    CaptureOrder orderMenuSelection() const { return m_orderMenuSelection; }
    void setOrderMenuSelection(CaptureOrder order);
    const std::optional<LinkSequence> &linkSequence() const { return m_linkSequence; }
    std::optional<double> jumpExpiresAt() const
    {
        return m_jumpKeys.gPressedAt ? std::optional(*m_jumpKeys.gPressedAt + jumpWindow)
                                     : std::nullopt;
    }
    const QHash<QUuid, QRectF> &rowFrames() const { return m_rowFrames; }
    const std::optional<QUuid> &hoveredRow() const { return m_hoveredRow; }
    void hoverRow(const QUuid &id, bool inside);
    bool hasKeyboardFocus() const { return m_keyboardFocus; }
    void setKeyboardFocus(bool focus);
    bool fillsHeight() const { return m_fillsHeight; }
    void setFillsHeight(bool fills);
    const std::optional<QUuid> &highlightedID() const { return m_highlightedID; }
    void setHighlightedID(const std::optional<QUuid> &id);
    void setFocused(const std::optional<Item> &item);

signals:
    // Anything the widget draws changed.
    void changed();
    // The focus moved to a row that should be scrolled into view.
    void rowFocused(const QUuid &id);

private:
    qsizetype finishedCaptureCount() const;

    JumpOutcome handleJumpKey(const InboxKey &key);
    bool handleLinkKey(const QString &characters);
    bool handleOrderMenuKey(const InboxKey &key);
    void setOrderMenu(const std::optional<CaptureGroup> &menu);
    void armLinkSequence(const Item &item, CaptureGroup group);
    void linkSequenceEnded(const LinkSequence &sequence, CaptureGroup group);
    void modelChanged();

    const CaptureLibrary &m_library;
    const platform::Clock &m_clock;
    platform::TimerSource &m_timers;
    Hooks m_hooks;

    QSet<CaptureGroup> m_open{CaptureGroup::savedForLater};
    QHash<CaptureGroup, CaptureOrder> m_order;
    std::optional<Item> m_focused;
    std::optional<CaptureGroup> m_orderMenu;
    CaptureOrder m_orderMenuSelection = CaptureOrder::date;
    // Only "g", "G" and "o" are read from it. The jump's window ends before
    // its last instant: an "o" must come while the window is still open.
    ListKeyNavigator m_jumpKeys{.windowEnd = ListKeyNavigator::WindowEnd::excluded,
                                .gPressedAt = std::nullopt};
    std::optional<LinkSequence> m_linkSequence;
    QList<std::shared_ptr<platform::ScheduledCall>> m_linkTasks;
    // The sections' lists as the model and the orders stand; dropped at
    // every change of either, so a read never sees an old list.
    mutable QHash<CaptureGroup, QList<CaptureSummary>> m_listed;
    QHash<QUuid, QRectF> m_rowFrames;
    std::optional<QUuid> m_hoveredRow;
    bool m_keyboardFocus = false;
    bool m_fillsHeight = false;
    std::optional<QUuid> m_highlightedID;
};

} // namespace tollix
