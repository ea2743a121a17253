#include "ui/project/ProjectWindow.h"

#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "ui/bugs/ThumbnailCache.h"
#include "ui/kit/KitFont.h"
#include "ui/kit/OverlayScrollBar.h"
#include "ui/kit/Palette.h"
#include "ui/latest/LatestDrawing.h"
#include "ui/project/CapturesPanel.h"
#include "ui/project/CapturesPanelWidget.h"
#include "ui/project/ProjectContentController.h"
#include "ui/project/ProjectSearchButtonView.h"
#include "ui/project/ProjectSearchController.h"
#include "ui/project/ProjectSearchView.h"
#include "ui/project/ProjectSidebarController.h"
#include "ui/project/ProjectSidebarView.h"
#include "ui/project/ProjectSwitcherController.h"
#include "ui/project/ProjectSwitcherView.h"
#include "ui/project/ProjectWindowKeyController.h"
#include "ui/settings/SettingsControls.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tollix {

namespace {

QColor hex(QStringView text)
{
    return LatestDrawing::color(text);
}

// The window's own header: its fill, the hairline under it and the mark
// centred over it, whatever the width.
class HeaderBar final : public QWidget
{
public:
    explicit HeaderBar(QWidget *parent) : QWidget(parent) { setFixedHeight(39); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), hex(u"EFEDEF"));
        painter.fillRect(QRect(0, height() - 1, width(), 1), hex(u"D8D6DA"));
        LatestDrawing::text(painter, QRectF(0, 0, width(), height() - 1), QStringLiteral("Tollix"),
                            KitFont::sized(11), Palette::inkSecondary(), Qt::AlignCenter);
    }
};

QWidget *hairline(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    QPalette fill = line->palette();
    fill.setColor(QPalette::Window, hex(u"D8D6DA"));
    line->setPalette(fill);
    return line;
}

// Whether "/" typed into the widget is text.
ProjectWindowKeyController::FocusKind focusKind(const QWidget *focus)
{
    using Kind = ProjectWindowKeyController::FocusKind;
    if (qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus))
        return Kind::typesText;
    if (const auto *edit = qobject_cast<const QTextEdit *>(focus))
        return edit->isReadOnly() ? Kind::other : Kind::typesText;
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(focus))
        return edit->isReadOnly() ? Kind::other : Kind::typesText;
    return Kind::other;
}

} // namespace

ProjectWindow::ProjectWindow(ProjectWindowSources sources, Environment environment, QWidget *parent)
    : QWidget(parent), m_sources(sources), m_environment(std::move(environment))
{
    if (!m_environment.clock)
        m_environment.clock = &platform::Clock::system();
    if (!m_environment.timers)
        m_environment.timers = &platform::TimerSource::system();

    setWindowTitle(QStringLiteral("Tollix Settings"));
    setObjectName(QStringLiteral("projectWindow"));
    setMinimumSize(minimumSize);
    resize(defaultSize);
    // Always the light look, whatever the desktop's theme.
    QPalette light = QApplication::style()->standardPalette();
    light.setColor(QPalette::Window, hex(u"F8F8F9"));
    light.setColor(QPalette::Base, hex(u"F8F8F9"));
    light.setColor(QPalette::WindowText, hex(u"29262D"));
    light.setColor(QPalette::Text, hex(u"29262D"));
    light.setColor(QPalette::Highlight, hex(u"8B5CF6"));
    setPalette(light);
    setAutoFillBackground(true);
    if (const QByteArray saved =
            QByteArray::fromBase64(m_sources.settings.projectWindowGeometry().toLatin1());
        !saved.isEmpty())
        restoreGeometry(saved);

    m_keys = new ProjectWindowKeyController(
        m_state, [this] { close(); }, this);
    m_sidebarRules = new ProjectSidebarController(m_state, *m_environment.clock, this);
    m_searchRules = new ProjectSearchController(
        m_state, m_sources.library, m_sources.windows, *m_environment.clock, [this] { close(); },
        this);

    auto *header = new HeaderBar(this);
    auto *button = new ProjectSearchButtonView(header);
    m_searchButton = button;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 13, 1);
    headerRow->addStretch(1);
    headerRow->addWidget(button, 0, Qt::AlignVCenter);
    connect(button, &QAbstractButton::clicked, this, [this] {
        m_state.setSearchOpen(true);
        m_state.requestFocus(ProjectFocusTarget::searchField);
    });

    m_sidebar = new ProjectSidebarView(m_state, *m_sidebarRules, m_sources, this);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("projectPage"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    OverlayScrollBar::attach(m_scroll, Palette::ink());

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_sidebar);
    body->addWidget(hairline(this));
    body->addWidget(m_scroll, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addLayout(body, 1);

    // Over everything: the layer that closes the switcher on any press, the
    // switcher, and the search.
    m_switcherCatcher = new QWidget(this);
    m_switcherCatcher->setObjectName(QStringLiteral("switcherCatcher"));
    m_switcherCatcher->installEventFilter(this);
    m_switcherCatcher->hide();
    m_searchView = new ProjectSearchView(*m_searchRules, m_state, this);
    m_searchView->hide();

    connect(&m_state, &ProjectWindowState::sectionChanged, this, &ProjectWindow::buildPage);
    connect(&m_state, &ProjectWindowState::focusRequestChanged, this,
            &ProjectWindow::focusRequested);
    connect(&m_state, &ProjectWindowState::switcherOpenChanged, this, &ProjectWindow::syncSwitcher);
    connect(&m_state, &ProjectWindowState::switcherFocusSerialChanged, this,
            &ProjectWindow::syncSwitcher);
    connect(&m_state, &ProjectWindowState::searchOpenChanged, this, &ProjectWindow::syncSearch);
    // A switcher that had the keyboard closes when the keyboard goes
    // elsewhere; the time keeps the click that took it from reopening it.
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            if (old && old == m_switcherView && now && m_state.switcherOpen()) {
                m_state.setSwitcherClosedAt(m_environment.clock->hostTime());
                m_state.setSwitcherOpen(false);
            }
        });
    qApp->installEventFilter(this);
    buildPage();
}

ProjectWindow::~ProjectWindow()
{
    qApp->removeEventFilter(this);
    // Hiding and deleting the children moves the focus after this window's
    // own parts are gone; the window must not hear it.
    disconnect(m_focusWatch);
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
        m_panel = new CapturesPanel(m_sources, m_state, *m_environment.clock, *m_environment.timers,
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
    content->setObjectName(QStringLiteral("sectionPage"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(38, 34, 38, 90);
    column->setSpacing(16);
    column->addWidget(new ProjectHeading(m_state.section(), content));
    if (m_environment.page) {
        if (QWidget *page = m_environment.page(m_state.section(), m_state)) {
            page->setParent(content);
            // No alignment flag: the page keeps its height for width. In a
            // row of its own: a column asks a page's height at the column's
            // width, more than the page may take, and would give a page
            // whose lines wrap at its narrower width too little height.
            page->setMaximumWidth(sectionContentWidth);
            auto *row = new QHBoxLayout;
            row->setSpacing(0);
            row->addWidget(page, 1);
            row->addStretch(0);
            column->addLayout(row);
        }
    }
    column->addStretch(1);
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(0);
}

void ProjectWindow::focusRequested()
{
    switch (m_state.focusRequest().target) {
    case ProjectFocusTarget::content:
        if (ProjectContentController::takeFocus(m_state))
            m_scroll->setFocus(Qt::OtherFocusReason);
        break;
    case ProjectFocusTarget::searchButton:
        m_searchButton->setFocus(Qt::OtherFocusReason);
        break;
    case ProjectFocusTarget::sidebar:
    case ProjectFocusTarget::searchField:
    case ProjectFocusTarget::searchResults:
        // The sidebar and the search take these themselves.
        break;
    }
}

void ProjectWindow::syncSwitcher()
{
    if (!m_state.switcherOpen()) {
        if (m_switcherView && m_switcherView->isVisible()) {
            const bool hadKeyboard = m_switcherView->hasFocus();
            m_switcherView->hide();
            if (hadKeyboard)
                m_sidebar->setFocus(Qt::OtherFocusReason);
        }
        m_switcherCatcher->hide();
        return;
    }
    if (!m_switcherView || !m_switcherView->isVisible()) {
        // Every opening starts a fresh menu.
        delete m_switcherView;
        delete m_switcherRules;
        m_switcherRules =
            new ProjectSwitcherController(m_state, m_sources.library, m_sources.settings,
                                          m_sources.windows, m_environment.toasts, this);
        m_switcherView = new ProjectSwitcherView(*m_switcherRules, m_sources.library, this);
        layOutOverlays();
        m_switcherCatcher->show();
        m_switcherCatcher->raise();
        m_switcherView->show();
        m_switcherView->raise();
    }
    if (m_state.switcherFocus()) {
        m_switcherRules->startHighlight();
        m_switcherView->setFocus(Qt::OtherFocusReason);
    }
}

void ProjectWindow::syncSearch()
{
    if (m_state.searchOpen()) {
        m_searchRules->open();
        m_searchView->setGeometry(rect());
        m_searchView->show();
        m_searchView->raise();
        m_searchView->field()->setFocus(Qt::OtherFocusReason);
    } else {
        m_searchRules->setFocus(ProjectSearchController::Focus::none);
        m_searchView->hide();
    }
}

void ProjectWindow::layOutOverlays()
{
    // The window may not have been laid out yet when the switcher opens.
    layout()->activate();
    m_sidebar->publishAnchor();
    m_switcherCatcher->setGeometry(rect());
    m_searchView->setGeometry(rect());
    if (m_switcherView)
        m_switcherView->move(ProjectSwitcherController::placement(
                                 m_state.switcherAnchor(), m_switcherView->sizeHint(), rect())
                                 .toPoint());
}

void ProjectWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_switcherCatcher->setGeometry(rect());
    m_searchView->setGeometry(rect());
}

bool ProjectWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_switcherCatcher && event->type() == QEvent::MouseButtonPress) {
        // The press closes the switcher and reaches nothing under it.
        m_state.setSwitcherOpen(false);
        return true;
    }
    if (event->type() == QEvent::KeyPress && isActiveWindow())
        return handleWindowKey(watched, static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

bool ProjectWindow::handleWindowKey(QObject *watched, QKeyEvent *event)
{
    // A key goes up the chain of parents when a widget ignores it: only its
    // first delivery is the window's to judge.
    QWidget *focus = QApplication::focusWidget();
    QObject *first = focus ? static_cast<QObject *>(focus) : static_cast<QObject *>(this);
    if (watched != first || (focus && focus->window() != this))
        return false;
    return handleKey(event);
}

bool ProjectWindow::handleKey(QKeyEvent *event)
{
    ProjectWindowKeyController::Context context;
    context.focus = focusKind(QApplication::focusWidget());
    const QWidget *modal = QApplication::activeModalWidget();
    context.sheetOpen = modal && modal != this;
    return m_keys->handleKey({event->key(), event->modifiers(), event->text()}, context);
}

void ProjectWindow::keyPressEvent(QKeyEvent *event)
{
    // A key sent to a view that is not the focused one reaches the window
    // only when the view leaves it.
    if (handleKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProjectWindow::closeEvent(QCloseEvent *event)
{
    m_state.closeTransients();
    m_state.runCloseTransient();
    saveFrame();
    QWidget::closeEvent(event);
}

void ProjectWindow::hideEvent(QHideEvent *event)
{
    saveFrame();
    QWidget::hideEvent(event);
}

void ProjectWindow::saveFrame()
{
    m_sources.settings.setProjectWindowGeometry(QString::fromLatin1(saveGeometry().toBase64()));
}

} // namespace tollix
