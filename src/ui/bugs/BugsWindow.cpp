#include "ui/bugs/BugsWindow.h"

#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/BugsPort.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "storage/AppSettings.h"
#include "ui/bugs/BugsWindowRules.h"
#include "ui/bugs/EmptyDetailView.h"
#include "ui/bugs/ProblemBanner.h"
#include "ui/bugs/RecordingToolbar.h"
#include "ui/bugs/SearchOverlay.h"
#include "ui/kit/DogfoodOuterAppearance.h"
#include "ui/kit/KitFont.h"
#include "ui/kit/KitSplitter.h"
#include "ui/kit/MenuText.h"
#include "ui/kit/Palette.h"
#include "ui/shell/UpdateCommands.h"
#include "ui/update/UpdateReadyBanner.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace tollix {

namespace {

struct ColumnWidths
{
    int minimum;
    int ideal;
    int maximum;
};

constexpr ColumnWidths sidebarWidths{200, 230, 320};
constexpr ColumnWidths listWidths{260, 320, 420};

QWidget *column(const ColumnWidths &widths)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    column->setMinimumWidth(widths.minimum);
    column->setMaximumWidth(widths.maximum);
    return column;
}

// Stands in a column until the real content is given.
QWidget *placeholder()
{
    auto *label = new QLabel;
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

BugsWindow::BugsWindow(const Collaborators &model, Environment environment, QWidget *parent)
    : QMainWindow(parent), m_model(model), m_environment(std::move(environment))
{
    setWindowTitle(QStringLiteral("Bugs"));
    setObjectName(QStringLiteral("bugs"));
    resize(defaultSize);
    // Text the columns do not size themselves is body text, in pixels like
    // every other size, whatever the desktop's font is.
    setFont(KitFont::sized(font(), 13));
    // The columns, the player and the report draw in light colours; a dark
    // desktop theme would put its light text on them.
    setPalette(Palette::lightAppearance());

    RecordingToolbar::Actions actions;
    actions.requestSourcePicker = [this] { requestSourcePicker(); };
    actions.openSettings = [this] {
        if (m_environment.showProjectWindow)
            m_environment.showProjectWindow(std::nullopt);
    };
    m_toolbar = new RecordingToolbar(m_model.library, m_model.recording, m_model.settings,
                                     m_model.port, std::move(actions));
    auto *toolbar = addToolBar(QStringLiteral("Recording"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setVisible(false);
    m_toolbar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(m_toolbar);

    auto *content = new QWidget;
    content->setMinimumSize(minimumContentSize);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_bannerStack = new QVBoxLayout;
    m_bannerStack->setSpacing(0);
    stack->addLayout(m_bannerStack);
    if (m_environment.updater)
        stack->addWidget(new UpdateReadyBanner(m_environment.updater));

    m_split = new KitSplitter(Qt::Horizontal);
    m_split->setChildrenCollapsible(false);
    m_sidebarColumn = column(sidebarWidths);
    m_listColumn = column(listWidths);
    m_detailColumn = column({0, 0, QWIDGETSIZE_MAX});
    fill(m_sidebarColumn, placeholder());
    fill(m_listColumn, placeholder());
    m_empty = new EmptyDetailView(m_model.recording, m_model.settings, m_model.port,
                                  [this] { requestSourcePicker(); });
    m_detailColumn->layout()->addWidget(m_empty);
    m_split->addWidget(m_sidebarColumn);
    m_split->addWidget(m_listColumn);
    m_split->addWidget(m_detailColumn);
    m_split->setStretchFactor(2, 1);
    m_split->setSizes({sidebarWidths.ideal, listWidths.ideal,
                       defaultSize.width() - sidebarWidths.ideal - listWidths.ideal});
    stack->addWidget(m_split, 1);
    setCentralWidget(content);

    m_search = new SearchOverlay(m_model.library, m_model.bugList, m_model.port,
                                 m_environment.showProjectWindow, content);
    buildMenus();
    DogfoodOuterAppearance::apply(this, true);

    connect(&m_model.problems, &ProblemsController::problemsChanged, this,
            &BugsWindow::refreshBanners);
    connect(&m_model.bugList, &BugListController::selectedBugIDChanged, this,
            &BugsWindow::refreshDetail);
    // Before any detail hears of it: a gone capture's detail is replaced first.
    connect(&m_model.library, &CaptureLibrary::bugsChanged, this, &BugsWindow::refreshDetail);
    connect(&m_model.bugList, &BugListController::selectedProjectIDChanged, this,
            &BugsWindow::keepSelectionInProject);
    connect(&m_model.port, &BugsPort::cinemaModeChanged, this, &BugsWindow::applyCinemaMode);
    connect(&m_model.recording, &ActiveRecording::recordingStateChanged, this,
            &BugsWindow::refreshCommands);
    connect(&m_model.settings, &AppSettings::hotKeyChanged, this, &BugsWindow::refreshCommands);
    refreshBanners();
    refreshDetail();
}

BugsWindow::~BugsWindow() = default;

void BugsWindow::fill(QWidget *column, QWidget *content)
{
    QLayout *layout = column->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    layout->addWidget(content);
}

void BugsWindow::setSidebar(QWidget *sidebar)
{
    fill(m_sidebarColumn, sidebar);
}

void BugsWindow::setBugList(QWidget *list)
{
    fill(m_listColumn, list);
}

void BugsWindow::requestSourcePicker()
{
    if (m_environment.openWindow)
        m_environment.openWindow(QStringLiteral("sourcePicker"));
}

void BugsWindow::showSearch()
{
    m_search->open();
}

QWidget *BugsWindow::shownDetail() const
{
    if (m_detail)
        return m_detail;
    return m_empty;
}

QList<ProblemBanner *> BugsWindow::banners() const
{
    QList<ProblemBanner *> banners;
    for (int i = 0; i < m_bannerStack->count(); ++i) {
        if (auto *banner = qobject_cast<ProblemBanner *>(m_bannerStack->itemAt(i)->widget()))
            banners.append(banner);
    }
    return banners;
}

void BugsWindow::buildMenus()
{
    QMap<QString, QMenu *> menus;
    const QList<AppCommand> commands =
        AppCommand::commands(m_model.recording.recordingState(), m_model.settings.hotKey(), false);
    for (const AppCommand &command : commands) {
        QMenu *&menu = menus[command.menu];
        if (!menu) {
            menu = menuBar()->addMenu(command.menu);
            connect(menu, &QMenu::aboutToShow, this, &BugsWindow::refreshCommands);
        }
        if (command.id == AppCommand::Id::separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(menuText(command.title));
        const AppCommand::Id id = command.id;
        // After the menu or shortcut that chose it has returned: a command
        // may stop a device or open a window.
        connect(
            action, &QAction::triggered, this, [this, id] { runCommand(id); },
            Qt::QueuedConnection);
        m_commands.insert(id, action);
    }
    refreshCommands();
}

void BugsWindow::refreshCommands()
{
    const bool canCheck = m_environment.updates && m_environment.updates->canCheck();
    for (const AppCommand &command : AppCommand::commands(m_model.recording.recordingState(),
                                                          m_model.settings.hotKey(), canCheck)) {
        if (QAction *action = m_commands.value(command.id)) {
            action->setText(menuText(command.title));
            action->setEnabled(command.enabled);
            QList<QKeySequence> shortcuts;
            if (!command.shortcut.isEmpty())
                shortcuts.append(command.shortcut);
            // The desktop's usual key for finding, beside the command's own.
            if (command.id == AppCommand::Id::find)
                shortcuts.append(QKeySequence(QKeySequence::Find));
            if (action->shortcuts() != shortcuts)
                action->setShortcuts(shortcuts);
        }
    }
}

void BugsWindow::runCommand(AppCommand::Id id)
{
    switch (id) {
    case AppCommand::Id::checkForUpdates:
        if (m_environment.updates && m_environment.updates->canCheck())
            m_environment.updates->checkForUpdates();
        break;
    case AppCommand::Id::settings:
        if (m_environment.showProjectWindow)
            m_environment.showProjectWindow(std::nullopt);
        break;
    case AppCommand::Id::markBug:
        if (m_model.recording.recordingState() == RecordingState::recording)
            m_model.port.markBug();
        break;
    case AppCommand::Id::setup:
        if (m_environment.showSetupWindow)
            m_environment.showSetupWindow(OnboardingStep::fixHandoff);
        break;
    case AppCommand::Id::find:
        showSearch();
        break;
    case AppCommand::Id::startOrStopRecording:
        if (m_model.recording.recordingState() == RecordingState::recording)
            m_model.port.stopRecording();
        else if (m_model.recording.recordingState() == RecordingState::idle)
            requestSourcePicker();
        break;
    case AppCommand::Id::separator:
        break;
    }
}

void BugsWindow::refreshBanners()
{
    const QList<FixableProblem> problems = BugsWindowRules::banners(m_model.problems.problems());
    QList<ProblemBanner *> shown = banners();
    // Banners are kept by position and take the problem now in their place.
    while (shown.size() > problems.size())
        delete shown.takeLast();
    for (qsizetype i = 0; i < problems.size(); ++i) {
        if (i < shown.size()) {
            if (!(shown[i]->problem() == problems[i]))
                shown[i]->setProblem(problems[i]);
        } else {
            m_bannerStack->addWidget(
                new ProblemBanner(m_model.problems, m_model.port, problems[i]));
        }
    }
}

void BugsWindow::refreshDetail()
{
    const std::optional<QUuid> id =
        BugsWindowRules::detailBugID(m_model.library, m_model.bugList.selectedBugID());
    if (m_detail && id && m_detail->controller().bugID() == *id)
        return;
    if (m_detail) {
        // A new selection builds a fresh detail: new player, new editors.
        m_detail->hide();
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    if (id) {
        m_detail = new BugDetailView(detailModel(), *id, m_environment.detail);
        m_detailColumn->layout()->addWidget(m_detail);
    }
    m_empty->setVisible(!m_detail);
}

void BugsWindow::keepSelectionInProject()
{
    if (!BugsWindowRules::keepsSelectedBug(m_model.library, m_model.bugList.selectedProjectID(),
                                           m_model.bugList.selectedBugID()))
        m_model.bugList.setSelectedBugID(std::nullopt);
}

void BugsWindow::applyCinemaMode()
{
    const bool cinema = m_model.port.cinemaMode();
    m_sidebarColumn->setVisible(!cinema);
    m_listColumn->setVisible(!cinema);
}

BugDetailController::Collaborators BugsWindow::detailModel() const
{
    return {m_model.library, m_model.events,   m_model.files,
            m_model.filing,  m_model.settings, m_model.port};
}

void BugsWindow::closeEvent(QCloseEvent *event)
{
    m_search->close();
    QMainWindow::closeEvent(event);
}

} // namespace tollix
