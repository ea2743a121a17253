#include "app/AppModel.h"

#include "ai/DuplicateTitles.h"
#include "model/AppLog.h"
#include "model/BugWindowTrim.h"
#include "model/JsonCoding.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QFile>

#include <stdexcept>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tollix {

namespace {

// Further problems of one report that become captures of their own.
constexpr qsizetype splitItemLimit = 5;

// The parent's clip at destination: a hard link, or a copy where the library
// spans file systems. Throws std::runtime_error when neither works.
void shareClip(const QString &source, const QString &destination)
{
    QFile::remove(destination);
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) ==
        0)
        return;
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    if (!QFile::copy(source, destination))
        throw std::runtime_error(
            QStringLiteral("Could not link or copy the recording (%1)").arg(reason).toStdString());
    AppLog::ai().info(QStringLiteral("Copied the recording for a split item: a hard link "
                                     "failed (%1)"),
                      reason);
}

bool workedOn(const BugCapture &capture)
{
    const bool claimed = capture.handoff && capture.handoff->state != HandoffInfo::State::pending;
    return capture.reportEditedByUser || claimed || !capture.issues.isEmpty();
}

} // namespace

void AppModel::trimToBugWindow(const QUuid &id)
{
    auto capture = bug(id);
    if (!capture || !capture->clip || capture->trimStart || !capture->report ||
        !capture->report->bugWindow)
        return;
    const double duration = capture->clip->durationSeconds;
    const auto trim = BugWindowTrim::around(*capture->report->bugWindow, duration);
    if (!trim || !trim->isWorthApplying(duration))
        return;
    capture->trimStart = trim->start;
    capture->trimEnd = trim->end;
    updateBug(*capture);
}

void AppModel::pruneSplitItems(const QUuid &parentID)
{
    const QList<BugCapture> captures = m_bugs;
    for (const BugCapture &capture : captures) {
        if (capture.parentID != parentID)
            continue;
        if (workedOn(capture)) {
            AppLog::ai().info(
                QStringLiteral("Kept edited/claimed split item #%1 across re-analysis"),
                capture.number);
            continue;
        }
        deleteBug(capture.id);
    }
}

QCoro::Task<void> AppModel::fanOutAdditionalItems(QUuid parentID, QList<BugReport> items)
{
    const auto parent = bug(parentID);
    if (!parent)
        co_return;
    const auto owner = session(parent->sessionID);
    if (!owner || !parent->clip)
        co_return;
    const std::optional<QString> clip = m_store.clipURL(*parent, *owner);
    const std::optional<QString> parentFolder = m_store.bugFolderPath(*parent, *owner);
    if (!clip || !parentFolder)
        co_return;
    const Session session = *owner;
    const QList<InputEvent> parentEvents = events(*parent);

    pruneSplitItems(parentID);

    QStringList knownTitles;
    for (const BugCapture &capture : std::as_const(m_bugs)) {
        if (capture.sessionID == session.id && capture.report && !capture.report->title.isEmpty())
            knownTitles.append(capture.report->title);
    }

    QPointer<AppModel> model(this);
    const QList<BugReport> taken = items.mid(0, splitItemLimit);
    for (const BugReport &item : taken) {
        if (!model)
            co_return;
        if (const auto same = DuplicateTitles::firstSimilar(item.title, knownTitles)) {
            AppLog::ai().info(QStringLiteral("Skipped extra item from clip #%1: '%2' duplicates "
                                             "'%3'"),
                              parent->number, item.title, *same);
            continue;
        }
        knownTitles.append(item.title);

        qint64 highest = 0;
        for (const BugCapture &capture : std::as_const(model->m_bugs)) {
            if (capture.sessionID == session.id)
                highest = std::max(highest, capture.number);
        }
        BugCapture split;
        split.id = QUuid::createUuid();
        split.sessionID = session.id;
        split.number = highest + 1;
        split.createdAt = parent->createdAt;
        split.status = BugStatus::analyzed();
        split.folderName = QStringLiteral("bug-%1_%2")
                               .arg(split.number, 2, 10, QLatin1Char('0'))
                               .arg(json::uuidText(split.id).left(8));

        try {
            model->m_store.bugFolder(split, session);
            const std::optional<QString> folder = model->m_store.bugFolderPath(split, session);
            if (!folder)
                throw std::runtime_error("The split item's folder name is not usable");
            shareClip(*clip, *folder + QStringLiteral("/capture.mp4"));
            if (parent->thumbnailFileName && LibraryStore::isPlainName(*parent->thumbnailFileName))
                QFile::copy(*parentFolder + u'/' + *parent->thumbnailFileName,
                            *folder + u'/' + *parent->thumbnailFileName);
            model->m_store.saveEvents(parentEvents, split, session);
        } catch (const LibraryError &error) {
            AppLog::ai().error(QStringLiteral("Fan-out for item '%1' failed: %2"), item.title,
                               error.description());
            continue;
        } catch (const std::exception &error) {
            AppLog::ai().error(QStringLiteral("Fan-out for item '%1' failed: %2"), item.title,
                               QString::fromUtf8(error.what()));
            continue;
        }

        split.clip = parent->clip;
        split.clip->fileName = QStringLiteral("capture.mp4");
        split.thumbnailFileName = parent->thumbnailFileName;
        split.eventCount = parentEvents.size();
        split.environment = parent->environment;
        split.annotations = parent->annotations;
        split.autoTriggered = parent->autoTriggered;
        split.parentID = parent->id;
        split.report = item;
        split.report->additionalItems.reset();
        split.analysis = parent->analysis;
        if (split.analysis) {
            split.analysis->inputTokens.reset();
            split.analysis->outputTokens.reset();
        }

        model->m_eventCache.insert(split.id, parentEvents);
        emit model->eventCacheChanged();
        model->m_bugs.append(split);
        emit model->bugsChanged();
        // A failed write is the library problem: the item would be gone at
        // the next start.
        model->saveBug(split);
        model->trimToBugWindow(split.id);
        co_await model->makeEvidence(split.id);
        if (!model)
            co_return;
        AppLog::ai().info(QStringLiteral("Split out item #%1 from clip #%2: %3"), split.number,
                          parent->number, item.title);
    }
}

} // namespace tollix
