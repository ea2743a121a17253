#include "ui/project/ProjectWindow.h"

#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "ui/bugs/ThumbnailCache.h"
#include "ui/latest/LatestDrawing.h"
#include "ui/project/CapturesPanel.h"
#include "ui/project/CapturesPanelWidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tollix {

namespace {

const QList<ProjectSection> &allSections()
{
    static const QList<ProjectSection> sections = [] {
        QList<ProjectSection> made;
        for (int i = int(ProjectSection::overview); i <= int(ProjectSection::updates); ++i)
            made.append(ProjectSection(i));
        return made;
    }();
    return sections;
}

} // namespace

ProjectWindow::ProjectWindow(AppModel &model, Environment environment, QWidget *parent)
    : QWidget(parent), m_model(model), m_environment(std::move(environment))
{
    if (!m_environment.clock)
        m_environment.clock = &platform::Clock::system();
    if (!m_environment.timers)
        m_environment.timers = &platform::TimerSource::system();

    setWindowTitle(QStringLiteral("Tollix"));
    setObjectName(QStringLiteral("projectWindow"));
    resize(820, 600);

    m_sidebar = new QListWidget(this);
    m_sidebar->setObjectName(QStringLiteral("projectSidebar"));
    m_sidebar->setFixedWidth(210);
    m_sidebar->setFrameShape(QFrame::NoFrame);
    for (ProjectSection section : allSections())
        m_sidebar->addItem(sectionTitle(section));
    m_sidebar->setCurrentRow(int(m_state.section()));
    m_sidebar->installEventFilter(this);
    connect(m_sidebar, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < allSections().size())
            m_state.setSection(allSections()[row]);
    });

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setBackgroundRole(QPalette::Base);
    QPalette page = m_scroll->palette();
    page.setColor(QPalette::Window, LatestDrawing::color(u"F7F6F8"));
    m_scroll->setPalette(page);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sidebar);
    layout->addWidget(m_scroll, 1);

    connect(&m_state, &ProjectWindowState::sectionChanged, this, [this] {
        const int row = int(m_state.section());
        if (m_sidebar->currentRow() != row)
            m_sidebar->setCurrentRow(row);
        buildPage();
    });
    connect(&m_state, &ProjectWindowState::focusRequestChanged, this,
            &ProjectWindow::focusRequested);
    buildPage();
}

ProjectWindow::~ProjectWindow()
{
    // The page's rules write into the state on their way out.
    delete m_scroll->takeWidget();
    delete m_panel.data();
}

CapturesPanel *ProjectWindow::capturesPanel() const
{
    return m_panel;
}

CapturesPanelWidget *ProjectWindow::capturesWidget() const
{
    return m_panelWidget;
}

void ProjectWindow::showSection(std::optional<ProjectSection> section)
{
    if (section)
        m_state.setSection(*section);
    m_state.requestFocus(section ? ProjectFocusTarget::content : ProjectFocusTarget::sidebar);
}

void ProjectWindow::buildPage()
{
    delete m_scroll->takeWidget();
    delete m_panel.data();

    if (m_state.section() == ProjectSection::captures) {
        CapturesPanel::Hooks hooks;
        hooks.openURL = m_environment.openURL;
        hooks.toasts = m_environment.toasts;
        m_panel = new CapturesPanel(m_model, m_state, *m_environment.clock, *m_environment.timers,
                                    hooks, this);
        m_panelWidget = new CapturesPanelWidget(*m_panel, nullptr, &ThumbnailCache::shared());
        m_panelWidget->setObjectName(QStringLiteral("capturesPanel"));
        connect(m_panelWidget, &CapturesPanelWidget::scrollRequested, this,
                [this](const QRect &rect) {
                    // Only as far as needed to show the whole item.
                    m_scroll->ensureVisible(rect.center().x(), rect.center().y(), 0,
                                            rect.height() / 2 + 2);
                });
        m_scroll->setWidget(m_panelWidget);
        return;
    }

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 24, 28, 24);
    auto *heading = new QLabel(sectionHeading(m_state.section()), content);
    heading->setFont(LatestDrawing::font(18, QFont::DemiBold));
    auto *subtitle = new QLabel(sectionSubtitle(m_state.section()), content);
    subtitle->setWordWrap(true);
    subtitle->setFont(LatestDrawing::font(12));
    QPalette muted = subtitle->palette();
    muted.setColor(QPalette::WindowText, LatestDrawing::color(u"77727B"));
    subtitle->setPalette(muted);
    column->addWidget(heading);
    column->addWidget(subtitle);
    column->addStretch(1);
    m_scroll->setWidget(content);
}

void ProjectWindow::focusRequested()
{
    switch (m_state.focusRequest().target) {
    case ProjectFocusTarget::sidebar:
        m_sidebar->setFocus(Qt::OtherFocusReason);
        break;
    case ProjectFocusTarget::content:
        // The Captures page takes the request itself; other pages have
        // nothing to focus.
        if (!m_panel && m_state.contentFocusPending()) {
            m_state.setContentFocusPending(false);
            m_scroll->setFocus(Qt::OtherFocusReason);
        }
        break;
    case ProjectFocusTarget::searchField:
    case ProjectFocusTarget::searchResults:
    case ProjectFocusTarget::searchButton:
        break;
    }
}

bool ProjectWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sidebar && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Right || key->key() == Qt::Key_Return || key->text() == u"l")) {
            m_state.requestFocus(ProjectFocusTarget::content);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProjectWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_state.runCloseTransient()) {
        event->accept();
        return;
    }
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Left || event->text() == u"h")) {
        m_state.requestFocus(ProjectFocusTarget::sidebar);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProjectWindow::closeEvent(QCloseEvent *event)
{
    m_state.runCloseTransient();
    QWidget::closeEvent(event);
}

} // namespace tollix
