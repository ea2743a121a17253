#pragma once

#include "model/ProjectSection.h"

namespace tollix {

class ProjectWindowState;

// The rules of the settings window's page pane: which pages scroll in the
// pane and which scroll by themselves, and when a request for the content's
// keyboard focus goes to the pane as a whole.
class ProjectContentController
{
public:
    enum class Layout {
        // A project's page: in the pane's scroll view under its heading.
        scrolledInPane,
        // An application page: under its heading, scrolling by itself.
        ownScrolling,
    };
    static Layout layout(ProjectSection section);

    // Pages that place the content focus themselves, from the same request.
    static bool pageTakesFocus(ProjectSection section);

    // On a new focus request: true when the pane takes the keyboard, which
    // spends the pending content focus.
    static bool takeFocus(ProjectWindowState &state);

    ProjectContentController() = delete;
};

} // namespace tollix
