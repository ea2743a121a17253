#include "ui/bugs/BugListView.h"

#include "app/library/BugListController.h"
#include "model/HexColor.h"
#include "ui/bugs/BugListDelegate.h"
#include "ui/bugs/BugListModel.h"
#include "ui/kit/KitConfirmDialog.h"
#include "ui/kit/KitFont.h"
#include "ui/kit/MenuText.h"
#include "ui/kit/OverlayScrollBar.h"
#include "ui/kit/Palette.h"
#include "ui/kit/SymbolIcons.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tollix {

namespace {

// The rows' list, asking for the thumbnails a frame lacks all at once.
class RowsView final : public QListView
{
public:
    RowsView(ThumbnailCache &cache, QWidget *parent) : QListView(parent), m_cache(cache) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const ThumbnailCache::Batch batch(m_cache);
        QListView::paintEvent(event);
    }

    // Every row has the same height, so a row whose capture changed or
    // whose thumbnail arrived keeps its place: it is painted again and the
    // list is not laid out anew, which over thousands of rows would cost
    // every frame a thumbnail arrives in.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles) override
    {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    }

private:
    ThumbnailCache &m_cache;
};

QString menuSymbol(BugListModel::MenuAction action)
{
    switch (action) {
    case BugListModel::MenuAction::reanalyze:
        return QStringLiteral("arrow.clockwise");
    case BugListModel::MenuAction::reveal:
        return QStringLiteral("folder");
    case BugListModel::MenuAction::remove:
        return QStringLiteral("trash");
    }
    return {};
}

} // namespace

BugListView::BugListView(CaptureLibrary &library, const ActiveRecording &recording,
                         const AppSettings &settings, BugListController &bugList, BugsPort &port,
                         QWidget *parent)
    : BugListView(library, recording, settings, bugList, port, nullptr, parent)
{}

BugListView::BugListView(CaptureLibrary &library, const ActiveRecording &recording,
                         const AppSettings &settings, BugListController &bugList, BugsPort &port,
                         ThumbnailCache *cache, QWidget *parent)
    : QWidget(parent), m_bugList(bugList),
      m_list(new BugListModel(library, recording, settings, bugList, port, cache, this)),
      m_delegate(new BugListDelegate(*m_list, this)), m_title(new QLabel(this)),
      m_view(new RowsView(m_list->thumbnailCache(), this)), m_empty(new QWidget(this)),
      m_emptyDescription(new QLabel), m_spin(new QTimer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QFont titleFont = m_title->font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setContentsMargins(14, 10, 14, 6);
    layout->addWidget(m_title);

    // Ahead of the view's selection, which drops a removed row's selection
    // while the row goes.
    connect(m_list, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { m_removingRows = true; });
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, [this] { m_removingRows = false; });
    m_view->setModel(m_list);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setMouseTracking(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setUniformItemSizes(true);
    m_view->setAccessibleName(QStringLiteral("Bugs"));
    OverlayScrollBar::attach(m_view, Palette::ink());
    layout->addWidget(m_view, 1);

    // The empty state lies over the list, centred.
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setSpacing(6);
    auto *symbol = new QLabel;
    symbol->setPixmap(SymbolIcons::pixmap(QStringLiteral("ladybug"), Palette::inkSecondary(), 32,
                                          devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    auto *heading = new QLabel(BugListModel::emptyTitle());
    QFont headingFont = heading->font();
    headingFont.setPixelSize(15);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    m_emptyDescription->setFont(KitFont::sized(m_emptyDescription->font(), 12));
    m_emptyDescription->setAlignment(Qt::AlignCenter);
    m_emptyDescription->setWordWrap(true);
    m_emptyDescription->setTextFormat(Qt::PlainText);
    QPalette muted = m_emptyDescription->palette();
    muted.setColor(QPalette::WindowText, Palette::inkSecondary());
    m_emptyDescription->setPalette(muted);
    emptyLayout->addStretch();
    emptyLayout->addWidget(symbol);
    emptyLayout->addWidget(heading);
    emptyLayout->addWidget(m_emptyDescription);
    emptyLayout->addStretch();
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_spin->setInterval(80);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_degrees = (m_degrees + 30) % 360;
        m_delegate->setSpinnerDegrees(m_degrees);
        m_view->viewport()->update();
    });

    connect(m_list, &BugListModel::titleChanged, this,
            [this] { m_title->setText(m_list->title()); });
    connect(m_list, &BugListModel::emptyStateChanged, this, &BugListView::updateEmptyState);
    connect(m_list, &QAbstractItemModel::modelReset, this, &BugListView::selectFromModel);
    connect(m_list, &QAbstractItemModel::modelReset, this, &BugListView::updateSpinning);
    connect(m_list, &QAbstractItemModel::dataChanged, this, &BugListView::updateSpinning);
    connect(m_list, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first) { holdTopRow(first); });
    connect(m_list, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                restoreTopRow();
                updateSpinning();
                selectAmongInserted(first, last);
            });
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, &BugListView::updateSpinning);
    connect(&m_bugList, &BugListController::selectedBugIDChanged, this,
            &BugListView::selectFromModel);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BugListView::selectionChangedInView);
    connect(m_list, &BugListModel::deleteCandidateChanged, this, &BugListView::showDeleteDialog);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_view->indexAt(at);
        if (!index.isValid())
            return;
        QMenu *menu = menuForRow(index.row());
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_view->viewport()->mapToGlobal(at));
    });

    m_title->setText(m_list->title());
    updateEmptyState();
    updateSpinning();
    selectFromModel();
}

BugListView::~BugListView() = default;

QString BugListView::title() const
{
    return m_list->title();
}

bool BugListView::showsEmptyState() const
{
    return !m_empty->isHidden();
}

QString BugListView::emptyDescription() const
{
    return m_emptyDescription->text();
}

QMenu *BugListView::menuForRow(int row)
{
    const QUuid id = m_list->capture(row).id;
    auto *menu = new QMenu(this);
    // A menu is a window of its own: it takes the list's light look by hand.
    menu->setPalette(Palette::lightAppearance());
    for (const BugListModel::MenuEntry &entry : BugListModel::menu(m_list->capture(row))) {
        if (!entry.action) {
            menu->addSeparator();
            continue;
        }
        const BugListModel::MenuAction what = *entry.action;
        QAction *action = menu->addAction(
            SymbolIcons::pixmap(menuSymbol(what), entry.destructive ? systemRed() : Palette::ink(),
                                14, devicePixelRatioF()),
            menuText(entry.text));
        action->setEnabled(entry.enabled);
        // After the menu's own handling of the choice has returned: the
        // command may open a dialog or delete the row.
        connect(
            action, &QAction::triggered, m_list,
            [list = m_list, what, id] { list->perform(what, id); }, Qt::QueuedConnection);
    }
    return menu;
}

void BugListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeEmptyState();
}

void BugListView::placeEmptyState()
{
    m_empty->setGeometry(m_view->geometry().adjusted(24, 0, -24, 0));
    m_empty->raise();
}

void BugListView::updateEmptyState()
{
    m_emptyDescription->setText(m_list->emptyDescription());
    m_empty->setVisible(m_list->isEmpty());
    placeEmptyState();
}

void BugListView::updateSpinning()
{
    if (m_list->hasSpinners())
        m_spin->start();
    else
        m_spin->stop();
}

void BugListView::selectFromModel()
{
    const auto id = m_bugList.selectedBugID();
    const int row = id ? m_list->rowOf(*id) : -1;
    m_syncing = true;
    if (row < 0) {
        m_view->selectionModel()->clearSelection();
    } else {
        const QModelIndex index = m_list->index(row);
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_view->scrollTo(index);
    }
    m_syncing = false;
}

void BugListView::holdTopRow(int first)
{
    const QModelIndex top = m_view->indexAt(QPoint(1, 1));
    if (!top.isValid() || first > top.row())
        return;
    m_topRow = top;
    m_topRowOffset = m_view->visualRect(top).top();
}

void BugListView::restoreTopRow()
{
    if (!m_topRow.isValid())
        return;
    m_view->scrollTo(m_topRow, QAbstractItemView::PositionAtTop);
    QScrollBar *bar = m_view->verticalScrollBar();
    bar->setValue(bar->value() - m_topRowOffset);
    m_topRow = QPersistentModelIndex();
}

void BugListView::selectAmongInserted(int first, int last)
{
    const auto id = m_bugList.selectedBugID();
    const int row = id ? m_list->rowOf(*id) : -1;
    if (row >= first && row <= last)
        selectFromModel();
}

void BugListView::selectionChangedInView()
{
    if (m_syncing || m_removingRows)
        return;
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        m_bugList.setSelectedBugID(std::nullopt);
        return;
    }
    m_bugList.setSelectedBugID(m_list->capture(selected.first().row()).id);
}

void BugListView::showDeleteDialog()
{
    if (!m_list->deleteCandidate()) {
        if (m_deleteDialog)
            m_deleteDialog->close();
        return;
    }
    if (m_deleteDialog)
        return;
    m_deleteDialog = new KitConfirmDialog(this);
    m_deleteDialog->setText(BugListModel::deleteQuestion());
    m_deleteDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_deleteDialog, &QDialog::finished, this, [this](int result) {
        m_deleteDialog = nullptr;
        // Escape, a click elsewhere and Cancel all drop the candidate.
        if (result == QDialog::Accepted)
            m_list->confirmDelete();
        else
            m_list->cancelDelete();
    });
    m_deleteDialog->open();
}

} // namespace tollix
