#include "ui/shell/ShellShortcuts.h"

#include "app/marking/MarkingController.h"
#include "app/markup/MarkupController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "storage/AppSettings.h"
#include "ui/project/ProjectWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <QCoro/QCoroTask>

namespace tollix {

namespace {

QCoro::Task<void> stopWithoutWaiting(QPointer<RecordingController> recording)
{
    if (!recording)
        co_return;
    co_await recording->stopRecording();
}

bool isVisibleWindow(const QWidget *window)
{
    return window && window->isVisible();
}

} // namespace

ShellShortcuts::ShellShortcuts(TraySources tray, Panels panels, platform::Clock &clock)
    : m_tray(tray), m_panels(std::move(panels)), m_router(*this, *this, clock)
{}

void ShellShortcuts::markBug()
{
    m_tray.marking.markBug();
}

void ShellShortcuts::stopRecording()
{
    stopWithoutWaiting(QPointer<RecordingController>(&m_tray.recording));
}

void ShellShortcuts::startRecordingWithProjectSource()
{
    m_tray.recording.startRecordingWithProjectSource();
}

void ShellShortcuts::showToolWheel()
{
    m_tray.markup.showToolWheel();
}

RecordingState ShellShortcuts::recordingState() const
{
    return m_tray.activeRecording.recordingState();
}

QString ShellShortcuts::leaderKey() const
{
    return m_tray.settings.leaderKey();
}

bool ShellShortcuts::hasTextFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (const auto *text = qobject_cast<const QTextEdit *>(focus))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(focus))
        return !text->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(focus))
        return combo->isEditable();
    return qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus);
}

bool ShellShortcuts::isSheetOrModalUp() const
{
    if (QApplication::activeModalWidget())
        return true;
    const QWidget *active = QApplication::activeWindow();
    return active && active->windowType() == Qt::Sheet;
}

bool ShellShortcuts::keyWindowHandlesEscape() const
{
    const QWidget *active = QApplication::activeWindow();
    if (!active)
        return false;
    if (active->windowType() == Qt::Tool)
        return true;
    return active == windowOf(m_panels.projectWindow) ||
           active == windowOf(m_panels.newProjectWindow);
}

bool ShellShortcuts::hasStatusItem() const
{
    return ask(m_panels.hasStatusItem);
}

void ShellShortcuts::toggleTopMenu(bool projectsOnly)
{
    if (m_panels.toggleTopMenu)
        m_panels.toggleTopMenu(projectsOnly);
}

bool ShellShortcuts::isStatusMenuOpen() const
{
    return ask(m_panels.isStatusMenuOpen);
}

void ShellShortcuts::closeStatusMenu()
{
    run(m_panels.closeStatusMenu);
}

bool ShellShortcuts::isLatestPanelVisible() const
{
    return ask(m_panels.isLatestVisible);
}

bool ShellShortcuts::isLatestPanelFloating() const
{
    return isLatestPanelVisible() && !ask(m_panels.isLatestDocked);
}

void ShellShortcuts::showLatestPanel()
{
    run(m_panels.showLatest);
}

void ShellShortcuts::closeLatestPanel()
{
    run(m_panels.closeLatest);
}

bool ShellShortcuts::isSavedCapturePanelOpen() const
{
    return ask(m_panels.isSavedCaptureOpen);
}

void ShellShortcuts::closeSavedCapturePanel()
{
    run(m_panels.closeSavedCapture);
}

bool ShellShortcuts::isToolWheelOpen() const
{
    return ask(m_panels.isToolWheelOpen);
}

void ShellShortcuts::closeToolWheel()
{
    run(m_panels.closeToolWheel);
}

bool ShellShortcuts::isMarkupStripOpen() const
{
    return ask(m_panels.isMarkupStripOpen);
}

void ShellShortcuts::closeMarkupStrip()
{
    run(m_panels.closeMarkupStrip);
}

bool ShellShortcuts::isNewProjectWindowVisible() const
{
    return isVisibleWindow(windowOf(m_panels.newProjectWindow));
}

void ShellShortcuts::showNewProjectWindow()
{
    run(m_panels.showNewProjectWindow);
}

void ShellShortcuts::closeNewProjectWindow()
{
    if (QWidget *window = windowOf(m_panels.newProjectWindow))
        window->close();
}

bool ShellShortcuts::isProjectWindowVisible() const
{
    return isVisibleWindow(windowOf(m_panels.projectWindow));
}

void ShellShortcuts::closeProjectWindow()
{
    if (QWidget *window = windowOf(m_panels.projectWindow))
        window->close();
}

void ShellShortcuts::showProjectWindow()
{
    run(m_panels.showProjectWindow);
}

void ShellShortcuts::openProjectSwitcher()
{
    // The switcher opens over the settings window, in front, with the
    // keyboard on the active project.
    showProjectWindow();
    if (QWidget *window = windowOf(m_panels.projectWindow)) {
        window->raise();
        window->activateWindow();
        if (auto *settings = qobject_cast<ProjectWindow *>(window))
            settings->state().openSwitcher(SwitcherFocus::current);
    }
}

void ShellShortcuts::quitDismissingSheets()
{
    // A modal that refuses to close stays; the quit path asks again.
    for (int open = 0; open < 8; ++open) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->close())
            break;
    }
    run(m_panels.quit);
}

} // namespace tollix
