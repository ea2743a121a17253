#include "ui/bugs/BugListModel.h"

#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/BugsPort.h"
#include "app/recording/ActiveRecording.h"
#include "input/KeyLabels.h"
#include "storage/AppSettings.h"
#include "ui/bugs/StatusIcon.h"
#include "ui/bugs/ThumbnailCache.h"

#include <algorithm>

namespace tollix {

BugListModel::BugListModel(CaptureLibrary &library, const ActiveRecording &recording,
                           const AppSettings &settings, const BugListController &bugList,
                           BugsPort &port, ThumbnailCache *cache, QObject *parent)
    : QAbstractListModel(parent), m_library(library), m_recording(recording), m_settings(settings),
      m_bugList(bugList), m_port(port), m_cache(cache ? *cache : ThumbnailCache::shared())
{
    connect(&library, &CaptureLibrary::oneBugAdded, this, &BugListModel::captureAdded);
    connect(&library, &CaptureLibrary::oneBugReplaced, this, &BugListModel::captureReplaced);
    connect(&library, &CaptureLibrary::oneBugRemoved, this, &BugListModel::captureRemoved);
    connect(&library, &CaptureLibrary::oneBugChanged, this, &BugListModel::captureChanged);
    connect(&library, &CaptureLibrary::bugsChanged, this, &BugListModel::capturesChanged);
    // These change which captures are listed, never a capture.
    for (auto changed : {&CaptureLibrary::sessionsChanged, &CaptureLibrary::projectsChanged})
        connect(&library, changed, this, [this] { rebuild(); });
    connect(&library, &CaptureLibrary::bugProgressChanged, this, &BugListModel::showProgress);
    connect(&bugList, &BugListController::selectedProjectIDChanged, this, [this] { rebuild(); });
    connect(&recording, &ActiveRecording::recordingStateChanged, this,
            &BugListModel::emptyStateChanged);
    connect(&settings, &AppSettings::hotKeyChanged, this, &BugListModel::emptyStateChanged);
    rebuild();
}

int BugListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BugListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CaptureSummary &shown = capture(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return shown.displayTitle();
    case Qt::ToolTipRole:
        return content(index.row()).numberTooltip;
    case IdRole:
        return shown.id;
    default:
        return {};
    }
}

const CaptureSummary &BugListModel::capture(int row) const
{
    const Row &listed = m_rows.at(row);
    const QList<CaptureSummary> &captures = m_library.bugs();
    if (listed.position < captures.size() && captures.at(listed.position).id == listed.id)
        return captures.at(listed.position);
    // The library changed and another of its listeners asks before the list
    // has heard of it.
    if (const CaptureSummary *moved = m_library.bugInPlace(listed.id))
        return *moved;
    m_gone.id = listed.id;
    return m_gone;
}

BugListModel::Kept &BugListModel::kept(int row) const
{
    const QUuid &id = m_rows.at(row).id;
    if (Kept *found = m_kept.object(id))
        return *found;
    // Making room lets the least recently used row go, never this one.
    auto *made = new Kept;
    m_kept.insert(id, made);
    return *made;
}

const BugRowContent &BugListModel::content(int row) const
{
    Kept &shown = kept(row);
    if (!shown.content)
        shown.content = BugRowContent::of(capture(row));
    return *shown.content;
}

std::optional<QString> BugListModel::thumbnailPath(int row) const
{
    const std::optional<ThumbnailCache::FileKey> &file = thumbnailKey(row);
    return file ? std::optional(file->path) : std::nullopt;
}

const std::optional<ThumbnailCache::FileKey> &BugListModel::thumbnailKey(int row) const
{
    Kept &shown = kept(row);
    if (!shown.thumbnail) {
        const std::optional<QString> path = m_bugList.thumbnailPath(capture(row));
        shown.thumbnail = path ? std::optional(ThumbnailCache::fileKey(*path)) : std::nullopt;
    }
    return *shown.thumbnail;
}

void BugListModel::captureAdded(const QUuid &id, qsizetype position)
{
    m_placed = id;
    m_heardPlaced = true;
    if (rowOf(id) >= 0) {
        // The same capture twice: only a look at the whole list settles it.
        rebuild();
        return;
    }
    shiftPositions(position, 1);
    const bool listed = lists(position);
    noteSpinner(id, listed ? &m_library.bugs().at(position) : nullptr);
    if (listed)
        insertRow(id, position);
}

void BugListModel::captureReplaced(const QUuid &id, qsizetype position)
{
    m_placed = id;
    m_heardPlaced = true;
    const int row = rowOf(id);
    if (row >= 0 && m_rows.at(row).position != position) {
        // A replaced capture keeps its place; the rows lost track of it.
        rebuild();
        return;
    }
    const bool listed = lists(position);
    noteSpinner(id, listed ? &m_library.bugs().at(position) : nullptr);
    if (row >= 0 && listed)
        refresh(row);
    else if (row >= 0)
        removeRow(row);
    else if (listed)
        insertRow(id, position);
}

void BugListModel::captureRemoved(const QUuid &id, qsizetype position)
{
    m_placed = id;
    m_heardPlaced = true;
    m_spinning.remove(id);
    // Before the row goes, so that whoever hears of it reads the rows below
    // where they now are.
    shiftPositions(position + 1, -1);
    if (const int row = rowOf(id); row >= 0)
        removeRow(row);
    if (m_deleteCandidate && m_deleteCandidate->id == id)
        cancelDelete();
}

bool BugListModel::lists(qsizetype position) const
{
    const CaptureSummary &capture = m_library.bugs().at(position);
    return m_sessionIDs.contains(capture.sessionID) && BugListController::isVisible(capture);
}

void BugListModel::shiftPositions(qsizetype from, qsizetype step)
{
    // The rows keep the library's order, so those to move are the last ones.
    auto moving = std::lower_bound(m_rows.begin(), m_rows.end(), from,
                                   [](const Row &row, qsizetype at) { return row.position < at; });
    for (; moving != m_rows.end(); ++moving)
        moving->position += step;
}

void BugListModel::insertRow(const QUuid &id, qsizetype position)
{
    const auto before =
        std::lower_bound(m_rows.cbegin(), m_rows.cend(), position,
                         [](const Row &row, qsizetype at) { return row.position < at; });
    const int row = int(before - m_rows.cbegin());
    const bool wasEmpty = m_rows.isEmpty();
    beginInsertRows({}, row, row);
    m_rows.insert(row, Row{id, position});
    renumberFrom(row);
    endInsertRows();
    emptyStateMayHaveChanged(wasEmpty);
}

void BugListModel::removeRow(int row)
{
    beginRemoveRows({}, row, row);
    const QUuid id = m_rows.at(row).id;
    m_rows.removeAt(row);
    m_rowOfID.remove(id);
    m_kept.remove(id);
    renumberFrom(row);
    endRemoveRows();
    emptyStateMayHaveChanged(false);
}

void BugListModel::renumberFrom(int row)
{
    for (int i = row; i < m_rows.size(); ++i)
        m_rowOfID.insert(m_rows.at(i).id, i);
}

void BugListModel::noteSpinner(const QUuid &id, const CaptureSummary *listed)
{
    if (listed && StatusIcon::look(listed->status).spinner)
        m_spinning.insert(id);
    else
        m_spinning.remove(id);
}

void BugListModel::emptyStateMayHaveChanged(bool wasEmpty)
{
    if (wasEmpty != m_rows.isEmpty())
        emit emptyStateChanged();
}

void BugListModel::captureChanged(const QUuid &id)
{
    if (m_placed == id) {
        // Already applied where the library said.
        m_placed.reset();
        return;
    }
    if (m_changedAlone && *m_changedAlone != id)
        m_changedMany = true;
    m_changedAlone = id;
}

void BugListModel::capturesChanged()
{
    const bool applied = m_heardPlaced && !m_changedAlone;
    m_heardPlaced = false;
    m_placed.reset();
    if (applied)
        return;
    Touched touched;
    touched.any = m_changedMany || !m_changedAlone;
    if (!touched.any)
        touched.only = m_changedAlone;
    m_changedAlone.reset();
    m_changedMany = false;
    rebuild(touched);
}

void BugListModel::rebuild()
{
    rebuild(Touched());
}

void BugListModel::rebuild(const Touched &touched)
{
    const auto projectID = m_bugList.selectedProjectID();
    const QList<CaptureSummary> &captures = m_library.bugs();
    const QList<qsizetype> positions =
        projectID ? m_bugList.visibleBugPositionsInProject(*projectID) : QList<qsizetype>();
    m_sessionIDs = projectID ? m_bugList.sessionIDsInProject(*projectID) : QSet<QUuid>();
    const bool wasEmpty = m_rows.isEmpty();

    bool sameRows = positions.size() == m_rows.size();
    for (qsizetype i = 0; sameRows && i < positions.size(); ++i)
        sameRows = captures.at(positions[i]).id == m_rows.at(i).id;

    if (sameRows) {
        // No capture came or went: at most some changed in place.
        for (qsizetype i = 0; i < positions.size(); ++i)
            m_rows[i].position = positions[i];
        if (touched.any && !m_rows.isEmpty()) {
            m_kept.clear();
            m_unreadable.clear();
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        } else if (touched.only) {
            if (const int row = rowOf(*touched.only); row >= 0)
                refresh(row);
        }
    } else {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(positions.size());
        m_rowOfID.clear();
        m_rowOfID.reserve(positions.size());
        for (const qsizetype position : positions) {
            const QUuid &id = captures.at(position).id;
            m_rowOfID.insert(id, int(m_rows.size()));
            m_rows.append(Row{id, position});
        }
        m_kept.clear();
        m_unreadable.clear();
        endResetModel();
    }
    countSpinners();
    updateTitle();
    emptyStateMayHaveChanged(wasEmpty);

    // A candidate that is gone meanwhile is no longer asked about.
    if (m_deleteCandidate && rowOf(m_deleteCandidate->id) < 0 &&
        !m_library.bugInPlace(m_deleteCandidate->id))
        cancelDelete();
}

void BugListModel::refresh(int row)
{
    // The thumbnail may have been written meanwhile: look again.
    const QUuid &id = m_rows.at(row).id;
    if (const Kept *shown = m_kept.object(id); shown && shown->thumbnail && *shown->thumbnail)
        m_unreadable.remove((*shown->thumbnail)->path);
    m_kept.remove(id);
    emit dataChanged(index(row), index(row));
}

void BugListModel::showProgress(const QUuid &id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    // Only a text changed in place: the positions still hold.
    if (Kept *shown = m_kept.object(id))
        shown->content.reset();
    emit dataChanged(index(row), index(row));
}

void BugListModel::countSpinners()
{
    m_spinning.clear();
    const QList<CaptureSummary> &captures = m_library.bugs();
    for (const Row &row : std::as_const(m_rows))
        noteSpinner(row.id, &captures.at(row.position));
}

void BugListModel::updateTitle()
{
    const auto project = m_library.projectWithID(m_bugList.selectedProjectID());
    const QString title = project ? project->name : QStringLiteral("Bugs");
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

QImage BugListModel::thumbnail(int row, QSize size)
{
    const std::optional<ThumbnailCache::FileKey> &file = thumbnailKey(row);
    if (!file || size.isEmpty())
        return {};
    if (QImage image = m_cache.cached(*file, size); !image.isNull())
        return image;
    const QUuid id = capture(row).id;
    if (m_loading.contains(id) || m_unreadable.contains(file->path))
        return {};
    m_loading.insert(id);
    const QString path = file->path;
    m_requesting = true;
    QImage answer;
    m_cache.request(*file, size, this, [this, path, id, &answer](const QImage &image) {
        m_loading.remove(id);
        if (image.isNull())
            m_unreadable.insert(path);
        else if (m_requesting)
            answer = image; // At once, during the paint that asked.
        else
            thumbnailLoaded(id);
    });
    m_requesting = false;
    return answer;
}

void BugListModel::thumbnailLoaded(const QUuid &id)
{
    const int row = rowOf(id);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {Qt::DecorationRole});
}

QString BugListModel::emptyDescription() const
{
    if (!m_bugList.selectedProjectID())
        return QStringLiteral("Select a project.");
    if (m_recording.recordingState() == RecordingState::recording) {
        const HotKeyCombo &key = m_settings.hotKey();
        const QString keyText =
            KeyLabels::modifierSymbols(key.carbonModifiers) + KeyLabels::keyName(key.keyCode);
        return QStringLiteral("Press %1 whenever something looks wrong.").arg(keyText);
    }
    return QStringLiteral("Bugs you mark while recording show up here.");
}

QList<BugListModel::MenuEntry> BugListModel::menu(const CaptureSummary &capture)
{
    return {
        {MenuAction::reanalyze, QStringLiteral("Re-analyze"), capture.clip.has_value(), false},
        {MenuAction::reveal, QStringLiteral("Reveal in the file manager"), true, false},
        {std::nullopt, {}, true, false},
        {MenuAction::remove, QStringLiteral("Delete Bug"), true, true},
    };
}

void BugListModel::perform(MenuAction action, const QUuid &id)
{
    switch (action) {
    case MenuAction::reanalyze:
        m_port.reanalyze(id);
        return;
    case MenuAction::reveal:
        m_port.revealInFinder(id);
        return;
    case MenuAction::remove:
        if (const auto capture = m_library.bugSummary(id)) {
            m_deleteCandidate = capture;
            emit deleteCandidateChanged();
        }
        return;
    }
}

void BugListModel::confirmDelete()
{
    if (m_deleteCandidate) {
        const QUuid id = m_deleteCandidate->id;
        m_deleteCandidate.reset();
        emit deleteCandidateChanged();
        m_library.deleteBug(id);
        return;
    }
}

void BugListModel::cancelDelete()
{
    if (!m_deleteCandidate)
        return;
    m_deleteCandidate.reset();
    emit deleteCandidateChanged();
}

} // namespace tollix
