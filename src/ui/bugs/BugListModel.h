#pragma once

#include "model/CaptureSummary.h"
#include "ui/bugs/BugRowContent.h"
#include "ui/bugs/ThumbnailCache.h"

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

class ActiveRecording;
class AppSettings;
class BugListController;
class BugsPort;
class CaptureLibrary;

// The captures of the selected project as the bug list shows them, in the
// order the model gives them (the list neither sorts nor groups), with the
// list's title, empty state, row menu and delete confirmation. A row's texts
// and thumbnail file (with the file's modification time) are worked out when
// it is first painted or asked about, and kept until its capture changes, so
// opening a library of thousands of captures costs only the rows on screen
// and painting never looks at the disk. A capture added, replaced or
// removed alone inserts, redraws or removes its row only, where the
// library's order puts it: the other rows, the selection and the scroll
// stay as they were. Only the rows used last are kept
// (keptRows), so scrolling a long list end to end leaves no copy of every
// row behind. Thumbnails are asked of the shared
// cache at the row's size; the list keeps no images of its own.
class BugListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1 };
    // Many screens' worth of rows.
    static constexpr int keptRows = 2000;

    enum class MenuAction { reanalyze, reveal, remove };
    struct MenuEntry
    {
        // None for the divider.
        std::optional<MenuAction> action;
        QString text;
        bool enabled = true;
        bool destructive = false;
        bool operator==(const MenuEntry &) const = default;
    };

    // cache: the shared thumbnail cache unless given.
    BugListModel(CaptureLibrary &library, const ActiveRecording &recording,
                 const AppSettings &settings, const BugListController &bugList, BugsPort &port,
                 ThumbnailCache *cache = nullptr, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The row's capture as the library holds it.
    const CaptureSummary &capture(int row) const;
    const BugRowContent &content(int row) const;
    std::optional<QString> thumbnailPath(int row) const;
    // -1 when the capture is not listed.
    int rowOf(const QUuid &id) const { return m_rowOfID.value(id, -1); }
    // How many rows' texts and thumbnail files are kept.
    qsizetype keptRowCount() const { return m_kept.size(); }
    // How many listed captures show a spinner.
    qsizetype spinnerCount() const { return m_spinning.size(); }
    bool hasSpinners() const { return !m_spinning.isEmpty(); }

    ThumbnailCache &thumbnailCache() const { return m_cache; }
    // The row's thumbnail at size, null until it has been decoded; the first
    // call for a row starts its decoding.
    QImage thumbnail(int row, QSize size);

    // The project's name; "Bugs" without one.
    const QString &title() const { return m_title; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    static QString emptyTitle() { return QStringLiteral("No bugs captured"); }
    QString emptyDescription() const;

    static QList<MenuEntry> menu(const CaptureSummary &capture);
    void perform(MenuAction action, const QUuid &id);

    // The capture waiting for the delete confirmation.
    const std::optional<CaptureSummary> &deleteCandidate() const { return m_deleteCandidate; }
    static QString deleteQuestion() { return QStringLiteral("Delete this bug capture?"); }
    void confirmDelete();
    void cancelDelete();

    // The capture's progress line changed: its row alone is drawn again.
    void showProgress(const QUuid &id);

signals:
    void titleChanged();
    void emptyStateChanged();
    void deleteCandidateChanged();

private:
    struct Row
    {
        QUuid id;
        // In the library's captures.
        qsizetype position = 0;
    };
    // What a change of the library's captures touched.
    struct Touched
    {
        // Any capture may differ, unless only the one named did.
        bool any = false;
        std::optional<QUuid> only;
    };
    // What a row shows, worked out on first use.
    struct Kept
    {
        std::optional<BugRowContent> content;
        std::optional<std::optional<ThumbnailCache::FileKey>> thumbnail;
    };

    Kept &kept(int row) const;
    const std::optional<ThumbnailCache::FileKey> &thumbnailKey(int row) const;

    // A capture changed alone, where the library says.
    void captureAdded(const QUuid &id, qsizetype position);
    void captureReplaced(const QUuid &id, qsizetype position);
    void captureRemoved(const QUuid &id, qsizetype position);
    // Whether the list shows the capture at position in the library's list.
    bool lists(qsizetype position) const;
    // Moves the rows at or after position in the library's list by step.
    void shiftPositions(qsizetype from, qsizetype step);
    void insertRow(const QUuid &id, qsizetype position);
    void removeRow(int row);
    // Renumbers the rows from row on in the id lookup.
    void renumberFrom(int row);
    void noteSpinner(const QUuid &id, const CaptureSummary *listed);
    void captureChanged(const QUuid &id);
    void capturesChanged();
    // Which captures are listed changed, not a capture.
    void rebuild();
    void rebuild(const Touched &touched);
    // The row's capture changed: its texts and thumbnail file are looked at
    // again, and it alone is drawn again.
    void refresh(int row);
    void updateTitle();
    void countSpinners();
    void emptyStateMayHaveChanged(bool wasEmpty);
    void thumbnailLoaded(const QUuid &id);

    CaptureLibrary &m_library;
    const ActiveRecording &m_recording;
    const AppSettings &m_settings;
    const BugListController &m_bugList;
    BugsPort &m_port;
    ThumbnailCache &m_cache;
    // Rows point into the library's own list rather than sharing it: a
    // shared list would be copied whole by the library's next write.
    QList<Row> m_rows;
    // The sessions whose captures the list may show.
    QSet<QUuid> m_sessionIDs;
    // Told by the library ahead of the change it belongs to: the capture
    // whose change was already applied where the library said, and those
    // told without a place, which wait for the change.
    std::optional<QUuid> m_placed;
    bool m_heardPlaced = false;
    std::optional<QUuid> m_changedAlone;
    bool m_changedMany = false;
    // Stands for a capture the library dropped before the list heard of it.
    mutable CaptureSummary m_gone;
    // By capture, so that rows moving on or back keep theirs.
    mutable QCache<QUuid, Kept> m_kept{keptRows};
    QHash<QUuid, int> m_rowOfID;
    // The listed captures that show a spinner.
    QSet<QUuid> m_spinning;
    QString m_title;
    std::optional<CaptureSummary> m_deleteCandidate;

    // Captures whose thumbnail is being decoded, and files that could not be
    // decoded (tried again once their capture changes or the list is rebuilt).
    QSet<QUuid> m_loading;
    QSet<QString> m_unreadable;
    bool m_requesting = false;
};

} // namespace tollix
