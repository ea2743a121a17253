#pragma once

#include "ui/project/ProjectKeyPress.h"

#include <QObject>

#include <functional>

namespace tollix {

class ProjectWindowState;

// The keys of the whole project window, seen before any of its views: "/"
// and Ctrl+K open the search, the focus keys move the keyboard between
// sidebar and page, and Escape closes the innermost open thing, in the end
// the window itself. The window's application-wide event filter asks it
// only while the window or its switcher is active.
class ProjectWindowKeyController final : public QObject
{
    Q_OBJECT

public:
    // What has the keyboard when "/" is pressed.
    enum class FocusKind {
        // A one-line field or an editable text: "/" is typed.
        typesText,
        // Anything else, read-only text included: "/" opens the search.
        other,
    };

    struct Context
    {
        FocusKind focus = FocusKind::other;
        // A modal sheet over the window takes its own Escape.
        bool sheetOpen = false;
    };

    ProjectWindowKeyController(ProjectWindowState &state, std::function<void()> closeWindow,
                               QObject *parent = nullptr);

    // True when the press was the window's and must go no further.
    bool handleKey(const ProjectKeyPress &press, const Context &context);

    // Opens the search, closing the switcher, and hands it the keyboard.
    void openSearch();

private:
    bool handleEscape(const ProjectKeyPress &press, const Context &context);

    ProjectWindowState &m_state;
    std::function<void()> m_closeWindow;
};

} // namespace tollix
