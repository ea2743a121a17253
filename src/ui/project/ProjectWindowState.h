#pragma once

#include "model/ProjectSection.h"

#include <QObject>

#include <functional>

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

// The project window's shared state: the section shown, the keyboard focus
// requests and the Escape hook of a page's pop-up. The window's views read
// and write it instead of calling each other. Main thread.
class ProjectWindowState final : public QObject
{
    Q_OBJECT

public:
    using CloseTransient = std::function<bool()>;

    explicit ProjectWindowState(QObject *parent = nullptr) : QObject(parent) {}

    ProjectSection section() const { return m_section; }
    void setSection(ProjectSection section);

    const ProjectFocusRequest &focusRequest() const { return m_focusRequest; }
    // Marks content focus as pending when the target is the page, then
    // publishes a new request.
    void requestFocus(ProjectFocusTarget target);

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

signals:
    void sectionChanged();
    void focusRequestChanged();

private:
    ProjectSection m_section = ProjectSection::overview;
    ProjectFocusRequest m_focusRequest;
    bool m_contentFocusPending = false;
    CloseTransient m_closeTransient;
};

} // namespace tollix
