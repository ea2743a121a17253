#include "ui/bugs/BugListModel.h"

#include "app/AppModel.h"
#include "input/KeyLabels.h"
#include "storage/AppSettings.h"
#include "ui/bugs/StatusIcon.h"
#include "ui/bugs/ThumbnailCache.h"

#include <algorithm>

namespace tollix {

BugListModel::BugListModel(AppModel &model, ThumbnailCache *cache, QObject *parent)
    : QAbstractListModel(parent), m_model(model), m_cache(cache ? *cache : ThumbnailCache::shared())
{
    for (auto changed : {&AppModel::bugsChanged, &AppModel::sessionsChanged,
                         &AppModel::projectsChanged, &AppModel::selectedProjectIDChanged})
        connect(&model, changed, this, &BugListModel::rebuild);
    connect(&model, &AppModel::recordingStateChanged, this, &BugListModel::emptyStateChanged);
    connect(&model.settings(), &AppSettings::hotKeyChanged, this, &BugListModel::emptyStateChanged);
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
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.capture.displayTitle();
    case Qt::ToolTipRole:
        return content(index.row()).numberTooltip;
    case IdRole:
        return row.capture.id;
    default:
        return {};
    }
}

const BugRowContent &BugListModel::content(int row) const
{
    const Row &shown = m_rows.at(row);
    if (!shown.content)
        shown.content = BugRowContent::of(shown.capture);
    return *shown.content;
}

const std::optional<QString> &BugListModel::thumbnailPath(int row) const
{
    const Row &shown = m_rows.at(row);
    if (!shown.thumbnail)
        shown.thumbnail = m_model.thumbnailPath(shown.capture);
    return *shown.thumbnail;
}

void BugListModel::rebuild()
{
    const auto projectID = m_model.selectedProjectID();
    QList<BugCapture> captures =
        projectID ? m_model.visibleBugsInProject(*projectID) : QList<BugCapture>();
    const bool wasEmpty = m_rows.isEmpty();

    bool sameRows = captures.size() == m_rows.size();
    for (qsizetype i = 0; sameRows && i < captures.size(); ++i)
        sameRows = captures[i].id == m_rows[i].capture.id;

    if (sameRows) {
        // The usual change: one capture moved on (a status, a progress text).
        for (qsizetype i = 0; i < captures.size(); ++i) {
            if (captures[i] == m_rows[i].capture)
                continue;
            // The thumbnail may have been written meanwhile: look again.
            if (const auto &path = m_rows[i].thumbnail; path && *path)
                m_unreadable.remove(**path);
            m_rows[i] = Row{std::move(captures[i]), std::nullopt, std::nullopt};
            emit dataChanged(index(int(i)), index(int(i)));
        }
    } else {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(captures.size());
        m_rowOfID.clear();
        m_rowOfID.reserve(captures.size());
        // Moved rather than copied: a capture is a large record.
        for (BugCapture &capture : captures) {
            m_rowOfID.insert(capture.id, int(m_rows.size()));
            m_rows.append(Row{std::move(capture), std::nullopt, std::nullopt});
        }
        m_unreadable.clear();
        endResetModel();
    }
    countSpinners();
    updateTitle();
    if (wasEmpty != m_rows.isEmpty())
        emit emptyStateChanged();

    // A candidate that is gone meanwhile is no longer asked about.
    if (m_deleteCandidate && rowOf(m_deleteCandidate->id) < 0 &&
        !m_model.bug(m_deleteCandidate->id))
        cancelDelete();
}

void BugListModel::countSpinners()
{
    m_spinners = 0;
    for (const Row &row : std::as_const(m_rows))
        m_spinners += StatusIcon::look(row.capture.status).spinner ? 1 : 0;
}

void BugListModel::updateTitle()
{
    const auto project = m_model.projectWithID(m_model.selectedProjectID());
    const QString title = project ? project->name : QStringLiteral("Bugs");
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

QImage BugListModel::thumbnail(int row, QSize size)
{
    const std::optional<QString> &path = thumbnailPath(row);
    if (!path || size.isEmpty())
        return {};
    if (QImage image = m_cache.cached(*path, size); !image.isNull())
        return image;
    const QUuid id = m_rows.at(row).capture.id;
    if (m_loading.contains(id) || m_unreadable.contains(*path))
        return {};
    m_loading.insert(id);
    const QString file = *path;
    m_requesting = true;
    QImage answer;
    m_cache.request(file, size, this, [this, file, id, &answer](const QImage &image) {
        m_loading.remove(id);
        if (image.isNull())
            m_unreadable.insert(file);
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
    if (!m_model.selectedProjectID())
        return QStringLiteral("Select a project.");
    if (m_model.recordingState() == RecordingState::recording) {
        const HotKeyCombo &key = m_model.settings().hotKey();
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
        m_model.reanalyze(id);
        return;
    case MenuAction::reveal:
        m_model.revealInFinder(id);
        return;
    case MenuAction::remove:
        if (const auto capture = m_model.bug(id)) {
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
        m_model.deleteBug(id);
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
