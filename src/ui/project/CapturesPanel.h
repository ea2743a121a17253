#pragma once

#include "model/CaptureSummary.h"
#include "ui/latest/CaptureGroup.h"
#include "ui/latest/CapturesFocusItem.h"
#include "ui/latest/ListKeyNavigator.h"
#include "ui/project/ProjectWindowSources.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class ProjectWindowState;
class ToastSink;

namespace platform {
class ScheduledCall;
class TimerSource;
class Clock;
} // namespace platform

// One key-down as the captures panel sees it.
struct CapturesPanelKey
{
    int key = 0; // Qt::Key
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool autoRepeat = false;
};

// The rules of the project window's Captures page: the active project's
// captures in three foldable groups (In progress, Done, Saved for later),
// each with its own order and order menu, the keyboard highlight and every
// key (j/k and the arrows, g o and G, z, o, o f, Return). The widget paints
// this state and forwards input. Main thread.
class CapturesPanel final : public QObject
{
    Q_OBJECT

public:
    // The three lists as the page shows them: sorted, In progress and Done
    // cut to their first rows, with the counts from before the cut.
    struct Groups
    {
        QList<CaptureSummary> inProgress;
        QList<CaptureSummary> done;
        QList<CaptureSummary> saved;
        qsizetype inProgressCount = 0;
        qsizetype doneCount = 0;

        const QList<CaptureSummary> &list(CaptureGroup group) const;
        qsizetype count(CaptureGroup group) const;
        QList<QUuid> inProgressIDs() const;
    };

    // What a capture's status text leads to.
    struct CaptureLink
    {
        QUrl url;
        bool isPullRequest = false;
        bool operator==(const CaptureLink &) const = default;
    };

    struct Hooks
    {
        // Opens a web address in the browser.
        std::function<void(const QUrl &)> openURL;
        // Shows the "Opening …" toast; none shows nothing.
        ToastSink *toasts = nullptr;
    };

    // In progress and Done show at most this many rows.
    static constexpr qsizetype rowLimit = 60;
    // How long "o" on a row with a link waits for "f".
    static constexpr double linkWindow = 1.0;

    CapturesPanel(ProjectWindowSources sources, ProjectWindowState &state,
                  const platform::Clock &clock, platform::TimerSource &timers, Hooks hooks,
                  QObject *parent = nullptr);
    ~CapturesPanel() override;

    const ProjectWindowSources &sources() const { return m_sources; }

    // The groups in the order the page stacks them.
    static const QList<CaptureGroup> &shownGroups();
    static QString title(CaptureGroup group);
    // "in-progress captures", as the buttons' help names the group.
    static QString helpLabel(CaptureGroup group);
    // The line an empty open group shows: its text and the project's name.
    QString emptyLine(CaptureGroup group) const;

    Groups groupedCaptures() const;
    // The active project's name, "My Project" without one.
    QString activeProjectName() const;
    // The name of the capture's own project: the sort key of the project
    // order.
    QString projectName(const CaptureSummary &capture) const;

    // Texts of a row.
    // The note, else the report's title, else the capture's own title.
    static QString rowTitle(const CaptureSummary &capture);
    QString statusLine(const CaptureSummary &capture) const;
    // "Open github.com · O F"; "link" for an address without a host.
    static QString linkHelp(const CaptureLink &link);
    // A saved row: the note or "No note added", and the time with the clip's
    // length.
    static QString savedNote(const CaptureSummary &capture);
    static QString timeLine(const CaptureSummary &capture);
    // The capture's thumbnail file; none without its session or file name.
    std::optional<QString> thumbnailPath(const CaptureSummary &capture) const;
    // Help of the order and fold buttons ("Order done captures · O").
    static QString orderHelp(CaptureGroup group);
    QString foldHelp(CaptureGroup group) const;

    // The pull request of a finished fix, else the last filed issue. Only
    // http and https addresses: both texts come from outside.
    static std::optional<CaptureLink> captureLink(const CaptureSummary &capture);
    // Shows the opening toast, then opens the link; nothing without one.
    void openLink(const CaptureSummary &capture);

    // The row's main button: the capture in the Bugs window.
    void openCapture(const CaptureSummary &capture);
    // A saved row's button.
    void revealCapture(const CaptureSummary &capture);

    // Groups and orders.
    bool isOpen(CaptureGroup group) const { return m_open.value(group); }
    void toggleGroup(CaptureGroup group);
    CaptureOrder order(CaptureGroup group) const
    {
        return m_order.value(group, CaptureOrder::date);
    }
    void setOrder(CaptureGroup group, CaptureOrder order);

    // The order menu.
    const std::optional<CaptureGroup> &orderMenu() const { return m_orderMenu; }
    CaptureOrder orderHighlight() const { return m_orderHighlight; }
    void setOrderHighlight(CaptureOrder order);
    void openOrderMenu(CaptureGroup group, const std::optional<CapturesFocusItem> &returnFocus);
    // True when a menu was open.
    bool closeOrderMenu(bool restoreFocus);
    // The order button: closes this group's menu, else opens it.
    void toggleOrderMenu(CaptureGroup group);
    // A click on a menu entry.
    void chooseOrder(CaptureOrder order);

    // Keyboard focus.
    QList<CapturesFocusItem> focusItems() const;
    const std::optional<CapturesFocusItem> &focusedItem() const { return m_focusedItem; }
    void setFocusedItem(const std::optional<CapturesFocusItem> &item);
    bool hasKeyboardFocus() const { return m_focused; }
    // Losing it closes an open order menu without giving the focus back.
    void setKeyboardFocus(bool focused);
    bool isFocused(const CapturesFocusItem &item) const;
    // The first capture row, else the first header.
    void focusFirstItem();
    // The page came on screen: takes a pending content focus on the next
    // turn of the event loop.
    void shown();
    // True when the panel answered the key; false lets it go on to the
    // window.
    bool handleKey(const CapturesPanelKey &key);

    const std::optional<QUuid> &pendingLink() const { return m_pendingLink; }
    void cancelPendingLink();

signals:
    // Anything the widget draws changed.
    void changed();
    // The highlight moved to an item that should be scrolled into view.
    void focusedItemChanged(const CapturesFocusItem &item);
    // The page wants the keyboard (the widget takes it).
    void keyboardFocusWanted();

private:
    bool handleOrderMenuKey(const CapturesPanelKey &key, CaptureGroup group);
    void armPendingLink(const QUuid &id, CaptureGroup group);
    void pendingLinkEnded(const QUuid &id, CaptureGroup group);
    void focusRequestChanged();
    QList<CapturesFocusItem> focusItems(const Groups &groups) const;
    void setOpen(CaptureGroup group, bool open);

    ProjectWindowSources m_sources;
    ProjectWindowState &m_state;
    const platform::Clock &m_clock;
    platform::TimerSource &m_timers;
    Hooks m_hooks;

    QHash<CaptureGroup, bool> m_open{{CaptureGroup::savedForLater, true}};
    QHash<CaptureGroup, CaptureOrder> m_order;
    bool m_focused = false;
    std::optional<CapturesFocusItem> m_focusedItem;
    ListKeyNavigator m_keys;
    std::optional<CaptureGroup> m_orderMenu;
    CaptureOrder m_orderHighlight = CaptureOrder::date;
    std::optional<CapturesFocusItem> m_orderReturnFocus;
    std::optional<QUuid> m_pendingLink;
    std::shared_ptr<platform::ScheduledCall> m_pendingLinkTask;
};

} // namespace tollix
