#pragma once

#include "model/ProjectSection.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace tollix {

// Where the project window hands the keyboard.
enum class ProjectFocusTarget { sidebar, content, searchField, searchResults, searchButton };

// One request for keyboard focus; the serial grows with every request, so
// asking twice for the same place is still a change.
struct ProjectFocusRequest
{
    ProjectFocusTarget target = ProjectFocusTarget::sidebar;
    int serial = 0;

    bool operator==(const ProjectFocusRequest &) const = default;
};

// Where the project switcher's keyboard highlight starts.
enum class SwitcherFocus { current, first, last };

// The project window's shared state: the section shown, the search and the
// project switcher, the keyboard focus requests and the Escape hook of a
// page's pop-up. The window's views read and write it instead of calling
// each other; a setter that writes an equal value tells nobody. Main thread.
class ProjectWindowState final : public QObject
{
    Q_OBJECT

public:
    using CloseTransient = std::function<bool()>;

    explicit ProjectWindowState(QObject *parent = nullptr) : QObject(parent) {}

    ProjectSection section() const { return m_section; }
    void setSection(ProjectSection section);

    bool searchOpen() const { return m_searchOpen; }
    void setSearchOpen(bool open);
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    int selectedResult() const { return m_selectedResult; }
    void setSelectedResult(int index);

    bool switcherOpen() const { return m_switcherOpen; }
    // A closed switcher always starts its next keyboard opening at the
    // active project.
    void setSwitcherOpen(bool open);
    // None while the switcher is open for the pointer only.
    std::optional<SwitcherFocus> switcherFocus() const { return m_switcherFocus; }
    // Counts openings, so opening again with the same focus is a change.
    int switcherFocusSerial() const { return m_switcherFocusSerial; }
    // Opens the switcher (or restarts its highlight while it is open); with
    // no focus it opens without taking the keyboard.
    void openSwitcher(std::optional<SwitcherFocus> focus);

    // The sidebar's project row in the window's coordinates; the switcher
    // is placed beside it. Not observed.
    const QRectF &switcherAnchor() const { return m_switcherAnchor; }
    void setSwitcherAnchor(const QRectF &anchor) { m_switcherAnchor = anchor; }
    // When the switcher last closed because it lost the keyboard (host
    // seconds), so the click that took it away does not reopen it. Not
    // observed.
    std::optional<double> switcherClosedAt() const { return m_switcherClosedAt; }
    void setSwitcherClosedAt(std::optional<double> at) { m_switcherClosedAt = at; }

    const ProjectFocusRequest &focusRequest() const { return m_focusRequest; }
    // Marks content focus as pending when the target is the page, then
    // publishes a new request.
    void requestFocus(ProjectFocusTarget target);

    // The search's bookkeeping for the window's Escape: whether its results
    // list has the keyboard and how many results it shows. Not observed.
    bool searchResultsFocused() const { return m_searchResultsFocused; }
    void setSearchResultsFocused(bool focused) { m_searchResultsFocused = focused; }
    int searchResultCount() const { return m_searchResultCount; }
    void setSearchResultCount(int count) { m_searchResultCount = count; }

    // Set while a request for the page's focus waits to be taken; the page
    // clears it when it takes the focus. Not observed.
    bool contentFocusPending() const { return m_contentFocusPending; }
    void setContentFocusPending(bool pending) { m_contentFocusPending = pending; }

    // A page's pop-up installs its closer here; Escape calls it first and
    // it answers whether it closed something. Not observed.
    const CloseTransient &closeTransient() const { return m_closeTransient; }
    void setCloseTransient(CloseTransient close) { m_closeTransient = std::move(close); }
    // Calls and answers the hook; false without one.
    bool runCloseTransient();

    // Closes the search with its query and the switcher.
    void closeTransients();

signals:
    void sectionChanged();
    void searchOpenChanged();
    void queryChanged();
    void selectedResultChanged();
    void switcherOpenChanged();
    void switcherFocusChanged();
    void switcherFocusSerialChanged();
    void focusRequestChanged();

private:
    ProjectSection m_section = ProjectSection::overview;
    bool m_searchOpen = false;
    QString m_query;
    int m_selectedResult = 0;
    bool m_switcherOpen = false;
    std::optional<SwitcherFocus> m_switcherFocus = SwitcherFocus::current;
    int m_switcherFocusSerial = 0;
    QRectF m_switcherAnchor;
    std::optional<double> m_switcherClosedAt;
    ProjectFocusRequest m_focusRequest;
    bool m_searchResultsFocused = false;
    int m_searchResultCount = 0;
    bool m_contentFocusPending = false;
    CloseTransient m_closeTransient;
};

} // namespace tollix
