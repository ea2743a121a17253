#pragma once

#include "ui/project/ProjectKeyPress.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <optional>

namespace tollix {

class AppSettings;
class CaptureLibrary;
class ProjectWindowPort;
class ProjectWindowState;
class ToastSink;

// The settings window's project switcher: a menu of every project beside
// the sidebar's project row, with the active one checked. A keyboard
// opening highlights a row and takes the keys; a pointer opening leaves
// the highlight to the pointer. Choosing a project makes it active, says so
// in a toast and shows its page.
class ProjectSwitcherController final : public QObject
{
    Q_OBJECT

public:
    ProjectSwitcherController(ProjectWindowState &state, CaptureLibrary &library,
                              const AppSettings &settings, ProjectWindowPort &windows,
                              ToastSink *toasts, QObject *parent = nullptr);

    std::optional<QUuid> highlighted() const { return m_highlighted; }
    bool hasKeyboard() const { return m_keyboard; }
    bool hoveringNew() const { return m_hoveringNew; }

    // Starts the highlight where the latest opening asked; run at every
    // opening and whenever the opening is repeated.
    void startHighlight();
    // True when the press was the menu's; Escape and anything unknown pass
    // on to the window.
    bool handleKey(const ProjectKeyPress &press);
    void pointerEnteredProject(const QUuid &id);
    void pointerLeftProject(const QUuid &id);
    void setHoveringNew(bool hovering);
    void choose(const QUuid &id);
    void startNewProject();

    // Where the menu (size) stands beside the project row (anchor), in the
    // window's coordinates: 8 to the right of the row, level with its top,
    // moved left and up as far as needed to stay inside bounds; when it is
    // wider than bounds its right edge wins.
    static QPointF placement(const QRectF &anchor, const QSizeF &size, const QRectF &bounds);

signals:
    void highlightChanged();
    void keyboardChanged();
    void hoveringNewChanged();

private:
    void setHighlighted(const std::optional<QUuid> &id);
    void moveHighlight(int step);

    ProjectWindowState &m_state;
    CaptureLibrary &m_library;
    const AppSettings &m_settings;
    ProjectWindowPort &m_windows;
    ToastSink *m_toasts;
    std::optional<QUuid> m_highlighted;
    bool m_keyboard = false;
    bool m_hoveringNew = false;
};

} // namespace tollix
