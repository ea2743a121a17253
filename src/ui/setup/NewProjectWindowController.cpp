#include "ui/setup/NewProjectWindowController.h"

#include "app/Toasts.h"
#include "app/ports/SetupPort.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"
#include "model/AppLog.h"
#include "storage/AppSettings.h"
#include "ui/kit/Palette.h"
#include "ui/kit/WindowPlacement.h"
#include "ui/settings/AmpConnectSheet.h"
#include "ui/shell/ShellWindows.h"
#include "ui/trackers/TrackerConnectSheetView.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace tollix {

namespace {

// The top-level widget that holds the view; tells its controller when it
// closes by any means (the window manager's close included).
class NewProjectWindow final : public QWidget
{
public:
    NewProjectWindow(QWidget *parent, std::function<void()> closed)
        : QWidget(parent, parent ? Qt::Dialog : Qt::Window), m_closed(std::move(closed))
    {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_closed)
            m_closed();
        QWidget::closeEvent(event);
    }

private:
    std::function<void()> m_closed;
};

void showTrackerSheet(const TrackerConnectSheet::Maker &makeSheet, QWidget *parent,
                      IssueProvider tracker, std::function<void()> done,
                      std::function<void()> dismissed)
{
    // Both ends of the sheet meet here: its own buttons run done, any other
    // way of closing only dismisses.
    auto finished = std::make_shared<bool>(false);
    auto *sheet = makeSheet(tracker, [finished, done] {
        *finished = true;
        if (done)
            done();
    });
    auto *view = new TrackerConnectSheetView(sheet, parent);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowModality(Qt::WindowModal);
    QObject::connect(view, &QDialog::finished, view, [finished, dismissed](int) {
        if (!*finished && dismissed)
            dismissed();
    });
    view->show();
    view->raise();
    view->activateWindow();
}

} // namespace

NewProjectWindowController::Environment
NewProjectWindowController::Environment::standard(ShellWindows &windows, ToastSink *toasts,
                                                  TrackerConnectSheet::Maker makeTrackerSheet,
                                                  AmpConnectSheet::Maker makeAmpSheet)
{
    Environment environment;
    environment.toasts = toasts;
    QPointer<ShellWindows> shell(&windows);
    environment.visibleProjectWindow = [shell]() -> QWidget * {
        QWidget *project = shell ? shell->existingWindow(QStringLiteral("project")) : nullptr;
        return project && project->isVisible() ? project : nullptr;
    };
    environment.returnToProjectWindow = [shell] {
        if (shell)
            shell->showProjectWindow(ProjectSection::overview);
    };
    environment.connectTracker = [makeTrackerSheet = std::move(makeTrackerSheet)](
                                     QWidget *parent, IssueProvider tracker,
                                     std::function<void()> done, std::function<void()> dismissed) {
        showTrackerSheet(makeTrackerSheet, parent, tracker, std::move(done), std::move(dismissed));
    };
    environment.connectAmp = [makeAmpSheet = std::move(makeAmpSheet)](QWidget *parent,
                                                                      std::function<void()> done) {
        AmpConnectSheet::present(makeAmpSheet(true, parent), std::move(done));
    };
    return environment;
}

NewProjectWindowController::NewProjectWindowController(SetupSources sources,
                                                       Environment environment, QObject *parent)
    : QObject(parent), m_sources(sources), m_environment(std::move(environment))
{}

NewProjectWindowController::~NewProjectWindowController()
{
    qApp->removeEventFilter(this);
    delete m_window;
    delete m_draft;
}

int NewProjectWindowController::windowHeight(std::optional<int> visibleHeight)
{
    if (!visibleHeight)
        return tallestWindow;
    return std::min(*visibleHeight - 60, tallestWindow);
}

void NewProjectWindowController::show(NewProjectMode mode, bool openSourceMenuWhenLoaded)
{
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }

    auto *draft = new NewProjectDraft(m_sources.settings, m_sources.library, m_sources.port,
                                      m_environment.draft);
    draft->setMode(mode);
    draft->setOpenSourceMenuWhenLoaded(openSourceMenuWhenLoaded);
    m_draft = draft;

    QWidget *projectWindow =
        m_environment.visibleProjectWindow ? m_environment.visibleProjectWindow() : nullptr;
    QPointer<NewProjectWindowController> self(this);
    auto *window = new NewProjectWindow(projectWindow, [self] {
        if (self)
            self->forget();
    });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Set up a new project"));
    window->setPalette(Palette::lightAppearance());

    NewProjectSetupView::Sheets sheets;
    if (m_environment.connectTracker) {
        sheets.connectTracker = [self, window](IssueProvider tracker, std::function<void()> done,
                                               std::function<void()> dismissed) {
            if (self && self->m_environment.connectTracker)
                self->m_environment.connectTracker(window, tracker, std::move(done),
                                                   std::move(dismissed));
        };
    }
    if (m_environment.connectAmp) {
        sheets.connectAmp = [self, window](std::function<void()> done) {
            if (self && self->m_environment.connectAmp)
                self->m_environment.connectAmp(window, std::move(done));
        };
    }
    auto *view = new NewProjectSetupView(
        *draft,
        [self] {
            if (self)
                self->close();
        },
        [self] {
            if (self)
                self->create();
        },
        std::move(sheets), window);
    m_view = view;
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    std::optional<int> visible;
    if (m_environment.screenHeight)
        visible = m_environment.screenHeight();
    else if (const auto screen =
                 WindowPlacement::screenAt(WindowPlacement::currentScreens(), QCursor::pos()))
        visible = screen->available.height();
    window->resize(windowWidth, windowHeight(visible));
    m_window = window;

    if (projectWindow) {
        window->setWindowModality(Qt::WindowModal);
        const QRect parentFrame = projectWindow->geometry();
        window->move(parentFrame.center().x() - windowWidth / 2, parentFrame.top());
        window->show();
        window->raise();
        window->activateWindow();
    } else {
        WindowPlacement::showOnPointerScreen(window);
    }
    qApp->installEventFilter(this);
    emit openChanged();
}

void NewProjectWindowController::close()
{
    if (!m_window)
        return;
    QWidget *window = m_window;
    forget();
    // Close may come from a button inside the window: delete it later.
    window->hide();
    window->deleteLater();
}

void NewProjectWindowController::forget()
{
    qApp->removeEventFilter(this);
    const bool wasOpen = m_window != nullptr;
    m_window = nullptr;
    m_view = nullptr;
    if (m_draft)
        m_draft->deleteLater();
    m_draft = nullptr;
    if (wasOpen)
        emit openChanged();
}

void NewProjectWindowController::create()
{
    if (!m_draft)
        return;
    const NewProjectChoices choices = m_draft->choices();
    const Project project = m_sources.projects.createProject(choices);
    close();
    // A failed write is already the library problem, which says why; a
    // confirmation would contradict it.
    if (m_sources.problems.problems().contains(FixableProblem::Key::library)) {
        AppLog::app().error(QStringLiteral("Project %1 was created but not saved"), project.name);
        return;
    }
    if (!m_environment.toasts)
        return;
    m_environment.toasts->show(Toasts(m_sources.settings.toastPosition())
                                   .notice(project.name + QStringLiteral(" created"), std::nullopt,
                                           QStringLiteral("folder.badge.plus"),
                                           Palette::inkSecondary()));
}

bool NewProjectWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (key->key() != Qt::Key_Escape || !widget || widget->window() != m_window)
        return QObject::eventFilter(watched, event);
    handleEscape();
    return true;
}

void NewProjectWindowController::handleEscape()
{
    if (m_draft && m_draft->openMenu()) {
        const SetupMenu menu = *m_draft->openMenu();
        m_draft->setOpenMenu(std::nullopt);
        m_draft->setRefocusToggle(menu);
        return;
    }
    close();
    if (m_environment.visibleProjectWindow && m_environment.visibleProjectWindow() &&
        m_environment.returnToProjectWindow)
        m_environment.returnToProjectWindow();
}

} // namespace tollix
