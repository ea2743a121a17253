#pragma once

#include "model/ProjectSection.h"
#include "ui/project/ProjectWindowShortcuts.h"
#include "ui/project/ProjectWindowSources.h"

#include <QWidget>

#include <optional>

namespace tollix {

class ProjectSidebarController;
class ProjectWindowState;

// The settings window's left column: the brand, the active project's row,
// the sections in their groups, the window's keys and the version. It
// paints the state and hands clicks and keys to its controller.
class ProjectSidebarView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 205;

    ProjectSidebarView(ProjectWindowState &state, ProjectSidebarController &controller,
                       ProjectWindowSources sources, QWidget *parent = nullptr);

    // The row of a section; the overview's row is the project's.
    QRect rowRect(ProjectSection section) const;
    // The project row's text: the active project's name, "My Project"
    // without one.
    QString projectName() const;
    // The badge of the Captures row: the active project's captures saved
    // for later; none without a project.
    std::optional<int> capturesCount() const;
    // Tells the state where the project row stands in the window, for the
    // switcher's placement.
    void publishAnchor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool event(QEvent *event) override;

private:
    void paintRow(QPainter &painter, ProjectSection section) const;
    // The window's keys under a rule, in area.
    void paintKeyHints(QPainter &painter, const QRectF &area,
                       const QList<ProjectWindowShortcuts::Hint> &hints) const;

    ProjectWindowState &m_state;
    ProjectSidebarController &m_controller;
    ProjectWindowSources m_sources;
};

} // namespace tollix
