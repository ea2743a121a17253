#pragma once

#include <QPersistentModelIndex>
#include <QWidget>

#include <optional>

class QLabel;
class QListView;
class QMenu;
class QTimer;

namespace tollix {

class ActiveRecording;
class AppSettings;
class BugListController;
class BugListDelegate;
class BugListModel;
class BugsPort;
class CaptureLibrary;
class KitConfirmDialog;
class ThumbnailCache;

// The middle column of the Bugs window: the captures of the project chosen
// in the sidebar under the project's name, or a message while there are
// none. Choosing a row selects that capture in the model; a row's menu
// analyses it again, shows its files or deletes it after a confirmation.
class BugListView final : public QWidget
{
    Q_OBJECT

public:
    BugListView(CaptureLibrary &library, const ActiveRecording &recording,
                const AppSettings &settings, BugListController &bugList, BugsPort &port,
                QWidget *parent = nullptr);
    // cache: where thumbnails are decoded; the shared cache unless given.
    BugListView(CaptureLibrary &library, const ActiveRecording &recording,
                const AppSettings &settings, BugListController &bugList, BugsPort &port,
                ThumbnailCache *cache, QWidget *parent = nullptr);
    ~BugListView() override;

    BugListModel &listModel() const { return *m_list; }
    QListView *listView() const { return m_view; }
    // The column's title: the project's name, or "Bugs".
    QString title() const;
    bool showsEmptyState() const;
    QString emptyDescription() const;
    // The menu of the row of that capture, as it opens on a right click.
    QMenu *menuForRow(int row);
    // The delete confirmation while it is up.
    KitConfirmDialog *deleteDialog() const { return m_deleteDialog; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void selectFromModel();
    // Rows added above the top of the view keep the rows in view where
    // they are, rather than pushing them down.
    void holdTopRow(int first);
    void restoreTopRow();
    // Selects the model's selected capture when it is among the rows added.
    void selectAmongInserted(int first, int last);
    void selectionChangedInView();
    void updateEmptyState();
    void updateSpinning();
    void showDeleteDialog();
    void placeEmptyState();

    BugListController &m_bugList;
    BugListModel *m_list;
    BugListDelegate *m_delegate;
    QLabel *m_title;
    QListView *m_view;
    QWidget *m_empty;
    QLabel *m_emptyDescription;
    QTimer *m_spin;
    KitConfirmDialog *m_deleteDialog = nullptr;
    int m_degrees = 0;
    bool m_syncing = false;
    // A row going takes its selection along without changing the model's.
    bool m_removingRows = false;
    // The row at the top of the view while rows are added above it, and how
    // far it stood above the view's top edge.
    QPersistentModelIndex m_topRow;
    int m_topRowOffset = 0;
};

} // namespace tollix
