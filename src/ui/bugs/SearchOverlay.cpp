#include "ui/bugs/SearchOverlay.h"

#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/BugsPort.h"
#include "ui/bugs/LibrarySearchIndex.h"
#include "ui/bugs/SearchPaletteController.h"
#include "ui/bugs/SearchPaletteView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tollix {

SearchOverlay::SearchOverlay(CaptureLibrary &library, BugListController &bugList, BugsPort &port,
                             ShowProjectWindow showProjectWindow, QWidget *parent,
                             SearchPaletteController::Worker worker)
    : QWidget(parent), m_library(library), m_bugList(bugList), m_port(port),
      m_showProjectWindow(std::move(showProjectWindow)), m_worker(worker),
      m_index(new LibrarySearchIndex(library, std::move(worker), this))
{
    hide();
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    // The open palette searches the library as it is now.
    connect(m_index, &LibrarySearchIndex::built, this, [this] {
        if (m_palette)
            m_palette->setIndex(m_index->index(), !m_index->isCurrent());
    });
}

SearchOverlay::~SearchOverlay()
{
    delete m_view.data();
    delete m_palette.data();
}

SearchPaletteView *SearchOverlay::palette() const
{
    return m_view.data();
}

QList<SearchEntry> SearchOverlay::index(const CaptureLibrary &library)
{
    return LibrarySearchIndex::entriesOf(library);
}

ProjectSection SearchOverlay::sectionFor(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::recording:
        return ProjectSection::recording;
    case SettingsTab::ai:
        return ProjectSection::analysis;
    case SettingsTab::integrations:
        return ProjectSection::issues;
    case SettingsTab::privacy:
        return ProjectSection::privacy;
    }
    return ProjectSection::recording;
}

void SearchOverlay::carryOut(CaptureLibrary &library, BugListController &bugList, BugsPort &port,
                             const SearchEntry &entry, const ShowProjectWindow &showProjectWindow)
{
    switch (entry.kind) {
    case SearchEntry::Kind::capture: {
        if (!entry.recordID)
            return;
        const std::optional<CaptureSummary> capture = library.bugSummary(*entry.recordID);
        if (!capture)
            return;
        // A capture saved for later opens in its own panel from the tray.
        if (capture->status.state() == BugStatus::State::savedForLater)
            bugList.revealBug(*capture);
        else
            bugList.selectBug(*capture);
        return;
    }
    case SearchEntry::Kind::project:
        if (entry.recordID) {
            library.setActiveProjectID(entry.recordID);
            bugList.setSelectedProjectID(entry.recordID);
        }
        return;
    case SearchEntry::Kind::setting: {
        const SettingsTab tab = entry.openTab.value_or(SettingsTab::recording);
        port.setSettingsTab(tab);
        if (showProjectWindow)
            showProjectWindow(sectionFor(tab));
        return;
    }
    }
}

void SearchOverlay::open()
{
    if (isVisible())
        return;
    SearchPaletteController::Callbacks callbacks;
    QPointer<SearchOverlay> self(this);
    callbacks.choose = [self](const SearchEntry &entry) {
        if (self)
            self->choose(entry);
    };
    callbacks.dismiss = [self] {
        if (self)
            self->close();
    };
    m_palette = new SearchPaletteController({}, callbacks, m_worker);
    m_palette->setIndex(m_index->index(), !m_index->isCurrent());
    m_view = new SearchPaletteView(*m_palette, this);
    setGeometry(parentWidget()->rect());
    place();
    raise();
    show();
    m_view->show();
}

void SearchOverlay::close()
{
    if (!isVisible() && !m_view)
        return;
    hide();
    // The palette may be the one calling: it goes once its call returns.
    if (m_view)
        m_view->deleteLater();
    if (m_palette)
        m_palette->deleteLater();
    m_view = nullptr;
    m_palette = nullptr;
    emit closed();
}

void SearchOverlay::choose(const SearchEntry &entry)
{
    close();
    carryOut(m_library, m_bugList, m_port, entry, m_showProjectWindow);
}

void SearchOverlay::place()
{
    if (!m_view)
        return;
    m_view->adjustSize();
    m_view->move((width() - m_view->width()) / 2, paletteTop);
}

bool SearchOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void SearchOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor dim(Qt::black);
    dim.setAlphaF(dimOpacity);
    painter.fillRect(rect(), dim);
}

void SearchOverlay::mousePressEvent(QMouseEvent *event)
{
    // The palette takes its own clicks; one that reaches here fell on the
    // backdrop.
    event->accept();
    close();
}

} // namespace tollix
