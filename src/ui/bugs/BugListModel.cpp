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
    const BugCapture &shown = capture(index.row());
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

const BugCapture &BugListModel::capture(int row) const
{
    const Row &listed = m_rows.at(row);
    const QList<BugCapture> &captures = m_library.bugs();
    if (listed.position < captures.size() && captures.at(listed.position).id == listed.id)
        return captures.at(listed.position);
    // The library changed and another of its listeners asks before the list
    // has heard of it.
    if (const BugCapture *moved = m_library.bugInPlace(listed.id))
        return *moved;
    m_gone.id = listed.id;
    return m_gone;
}

BugListModel::Kept &BugListModel::kept(int row) const
{
    if (Kept *found = m_kept.object(row))
        return *found;
    // Making room lets the least recently used row go, never this one.
    auto *made = new Kept;
    m_kept.insert(row, made);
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

void BugListModel::captureChanged(const QUuid &id)
{
    if (m_changedAlone && *m_changedAlone != id)
        m_changedMany = true;
    m_changedAlone = id;
}

void BugListModel::capturesChanged()
{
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
    const QList<BugCapture> &captures = m_library.bugs();
    const QList<qsizetype> positions =
        projectID ? m_bugList.visibleBugPositionsInProject(*projectID) : QList<qsizetype>();
    const bool wasEmpty = m_rows.isEmpty();

    bool sameRows = positions.size() == m_rows.size();
    for (qsizetype i = 0; sameRows && i < positions.size(); ++i)
        sameRows = captures.at(positions[i]).id == m_rows.at(i).id;

    if (sameRows) {
        // The usual change: one capture moved on (a status, a thumbnail).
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
    if (wasEmpty != m_rows.isEmpty())
        emit emptyStateChanged();

    // A candidate that is gone meanwhile is no longer asked about.
    if (m_deleteCandidate && rowOf(m_deleteCandidate->id) < 0 &&
        !m_library.bugInPlace(m_deleteCandidate->id))
        cancelDelete();
}

void BugListModel::refresh(int row)
{
    // The thumbnail may have been written meanwhile: look again.
    if (const Kept *shown = m_kept.object(row); shown && shown->thumbnail && *shown->thumbnail)
        m_unreadable.remove((*shown->thumbnail)->path);
    m_kept.remove(row);
    emit dataChanged(index(row), index(row));
}

void BugListModel::showProgress(const QUuid &id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    // Only a text changed in place: the positions still hold.
    if (Kept *shown = m_kept.object(row))
        shown->content.reset();
    emit dataChanged(index(row), index(row));
}

void BugListModel::countSpinners()
{
    m_spinners = 0;
    const QList<BugCapture> &captures = m_library.bugs();
    for (const Row &row : std::as_const(m_rows))
        m_spinners += StatusIcon::look(captures.at(row.position).status).spinner ? 1 : 0;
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

QList<BugListModel::MenuEntry> BugListModel::menu(const BugCapture &capture)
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
        if (const auto capture = m_library.bug(id)) {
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
