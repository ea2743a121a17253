#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

namespace tollix {

class CaptureLibrary;
class ProjectSwitcherController;

// The switcher's menu, drawn inside the settings window over its content:
// "PROJECTS", one row per project with the active one checked, and "New
// Project…". It paints its controller and hands it the pointer and keys.
class ProjectSwitcherView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int menuWidth = 205;

    ProjectSwitcherView(ProjectSwitcherController &controller, const CaptureLibrary &library,
                        QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // The row of the project at index, and the "New Project…" row.
    QRect projectRowRect(int index) const;
    QRect newProjectRowRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pointerAt(const QPoint &point);

    ProjectSwitcherController &m_controller;
    const CaptureLibrary &m_library;
    std::optional<QUuid> m_underPointer;
};

} // namespace tollix
