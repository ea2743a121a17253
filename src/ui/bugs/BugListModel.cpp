#include "ui/bugs/BugListModel.h"

#include "app/AppModel.h"
#include "input/KeyLabels.h"
#include "storage/AppSettings.h"
#include "ui/bugs/StatusIcon.h"
#include "ui/bugs/ThumbnailCache.h"

#include <algorithm>

namespace tollix {

namespace {

QString imageKey(const QString &path, QSize size)
{
    return path + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
           QString::number(size.height());
}

} // namespace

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
        return row.content.numberTooltip;
    case IdRole:
        return row.capture.id;
    default:
        return {};
    }
}

BugListModel::Row BugListModel::makeRow(const BugCapture &capture) const
{
    return Row{capture, BugRowContent::of(capture), m_model.thumbnailPath(capture)};
}

void BugListModel::rebuild()
{
    const auto projectID = m_model.selectedProjectID();
    const QList<BugCapture> captures =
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
            Row fresh = makeRow(captures[i]);
            // The thumbnail may have been written meanwhile: look again.
            if (fresh.thumbnail) {
                forgetThumbnail(*fresh.thumbnail);
                m_rowOfThumbnail.insert(*fresh.thumbnail, int(i));
            }
            m_rows[i] = std::move(fresh);
            emit dataChanged(index(int(i)), index(int(i)));
        }
    } else {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(captures.size());
        m_rowOfID.clear();
        m_rowOfID.reserve(captures.size());
        m_rowOfThumbnail.clear();
        for (const BugCapture &capture : captures) {
            const int row = int(m_rows.size());
            m_rowOfID.insert(capture.id, row);
            m_rows.append(makeRow(capture));
            if (m_rows.last().thumbnail)
                m_rowOfThumbnail.insert(*m_rows.last().thumbnail, row);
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
    const std::optional<QString> &path = m_rows.at(row).thumbnail;
    if (!path || size.isEmpty())
        return {};
    if (const QImage *image = m_images.object(imageKey(*path, size)))
        return *image;
    if (m_loading.contains(*path) || m_unreadable.contains(*path))
        return {};
    m_loading.insert(*path);
    const QString file = *path;
    m_requesting = true;
    m_cache.request(file, this, [this, file, size](const QImage &image) {
        m_loading.remove(file);
        if (image.isNull()) {
            m_unreadable.insert(file);
            return;
        }
        // Filled and cropped to the row's frame, as the thumbnail is drawn.
        QImage fitted =
            image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        fitted = fitted.copy((fitted.width() - size.width()) / 2,
                             (fitted.height() - size.height()) / 2, size.width(), size.height());
        const int cost = std::max<int>(1, int(fitted.sizeInBytes() / 1024));
        m_images.insert(imageKey(file, size), new QImage(std::move(fitted)), cost);
        // An answer from the cache comes during the paint that asked for it.
        if (!m_requesting)
            thumbnailLoaded(file);
    });
    m_requesting = false;
    // Answered at once from the shared cache.
    if (const QImage *image = m_images.object(imageKey(*path, size)))
        return *image;
    return {};
}

void BugListModel::forgetThumbnail(const QString &path)
{
    m_unreadable.remove(path);
    const QString prefix = path + QLatin1Char('@');
    for (const QString &key : m_images.keys()) {
        if (key.startsWith(prefix))
            m_images.remove(key);
    }
}

void BugListModel::thumbnailLoaded(const QString &path)
{
    const int row = m_rowOfThumbnail.value(path, -1);
    if (row >= 0)
        emit dataChanged(index(row), index(row));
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
