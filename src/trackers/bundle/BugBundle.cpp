#include "trackers/bundle/BugBundle.h"

#include "model/AppLog.h"
#include "model/FileError.h"
#include "model/JsonCoding.h"
#include "model/TimeFormat.h"
#include "platform/files/AtomicWrite.h"
#include "platform/files/FolderDescriptor.h"
#include "platform/files/GuardedRoots.h"
#include "platform/files/ScratchFolder.h"
#include "trackers/markdown/IssueMarkdown.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace tollix::BugBundle {

namespace {

QString uuidUpper(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

using platform::FolderDescriptor;
using platform::GuardedRoots;

// Removes a staging folder on every way out unless the bundle was put in place.
class StagingFolder
{
public:
    explicit StagingFolder(QString path) : m_path(std::move(path)) {}
    ~StagingFolder() { static_cast<void>(FolderDescriptor::removePath(m_path)); }
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    const QString &path() const { return m_path; }

private:
    QString m_path;
};

void writeText(const QString &path, const QByteArray &bytes)
{
    QString reason;
    if (!platform::writeFileAtomically(path, bytes, &reason))
        throw FileError::writing(path, reason);
}

QByteArray encodeRecord(const QJsonValue &value)
{
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return document.toJson(QJsonDocument::Indented);
}

// Files of the library are read without following a link, so a link planted
// in a capture's folder brings nothing from outside into the bundle.
void copyFile(const QString &source, const QString &target)
{
    QString reason;
    if (!GuardedRoots::copyFile(source, target, false, &reason))
        throw FileError::writing(target, reason);
}

// Copies what source holds into target, folders by descriptor; links and
// special files are left out, never followed.
void copyContents(const FolderDescriptor &source, const FolderDescriptor &target,
                  const QString &shown)
{
    for (const QString &name : source.entries(true)) {
        const QString entryShown = QDir(shown).filePath(name);
        QString reason;
        switch (source.kind(name)) {
        case FolderDescriptor::Kind::folder: {
            const FolderDescriptor from = source.folder(name, &reason);
            const FolderDescriptor to = target.makeFolder(name, S_IRWXU, &reason);
            if (!from.isValid() || !to.isValid())
                throw FileError::writing(entryShown, reason);
            copyContents(from, to, entryShown);
            break;
        }
        case FolderDescriptor::Kind::file:
            if (!GuardedRoots::copyFile(source, name, target, name, false, &reason))
                throw FileError::writing(entryShown, reason);
            break;
        default:
            break;
        }
    }
}

void copyFolder(const QString &source, const QString &target)
{
    QString reason;
    const FolderDescriptor from = GuardedRoots::openFolder(source, std::nullopt, &reason);
    if (!from.isValid())
        throw FileError::reading(source, reason);
    const FolderDescriptor to = GuardedRoots::openFolder(target, S_IRWXU, &reason);
    if (!to.isValid())
        throw FileError::creatingFolder(target, reason);
    copyContents(from, to, target);
}

bool entryExists(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

BugReport chosenReport(const BugCapture &capture)
{
    if (capture.report)
        return *capture.report;
    BugReport blank;
    blank.title = capture.displayTitle();
    blank.summary = capture.comment;
    return blank;
}

QString reportMarkdown(const BugCapture &capture, const BugReport &report,
                       const QList<InputEvent> &events, bool clipExists)
{
    const QString title = report.title.isEmpty() ? capture.displayTitle() : report.title;
    return QStringLiteral("# ") + title + QStringLiteral("\n\n") +
           IssueMarkdown::render(capture, report, std::nullopt, events, true) +
           folderContents(capture, clipExists);
}

// The optional files: a failed copy is listed, never fatal.
class OptionalCopies
{
public:
    explicit OptionalCopies(const platform::ScratchFolder &staging) : m_staging(staging) {}

    void copy(const std::optional<QString> &source, const QString &name, const QString &label,
              bool folder = false)
    {
        if (!source || !entryExists(*source))
            return;
        try {
            if (folder)
                copyFolder(*source, m_staging.filePath(name));
            else
                copyFile(*source, m_staging.filePath(name));
        } catch (const FileError &error) {
            m_missing.append(label);
            AppLog::app().error(QStringLiteral("Bundle export skipped %1: %2"), logPublic(label),
                                error.description());
        }
    }

    const QStringList &missing() const { return m_missing; }

private:
    const platform::ScratchFolder &m_staging;
    QStringList m_missing;
};

void copyNarration(const BugCapture &capture, const Session &session, const LibraryStore &store,
                   OptionalCopies &copies)
{
    if (!capture.clip || !session.narrationSegments)
        return;
    const std::optional<QString> sessionFolder = store.sessionFolder(session);
    if (!sessionFolder)
        return;
    const QDateTime windowStart = capture.clip->startDate;
    const QDateTime windowEnd =
        windowStart.addMSecs(qRound64(capture.clip->durationSeconds * 1000.0));
    for (const NarrationSegment &segment : *session.narrationSegments) {
        if (segment.endDate < windowStart || segment.startDate > windowEnd)
            continue;
        if (!LibraryStore::isPlainName(segment.fileName))
            continue;
        copies.copy(QDir(*sessionFolder).filePath(segment.fileName), segment.fileName,
                    QStringLiteral("narration audio"));
    }
}

// A folder name that nothing else in parent uses, for moves that must not
// collide with a concurrent export.
QString uniqueSibling(const QString &parent, const QString &prefix)
{
    return QDir(parent).filePath(prefix + uuidUpper(QUuid::createUuid()));
}

FileError moveError(const QString &target, int error)
{
    return FileError::writing(target, systemReason(error));
}

// An entry of the folder that path lies in, reached as the library's writers
// reach it.
struct PlacedEntry
{
    explicit PlacedEntry(const QString &path)
        : name(QFileInfo(path).fileName()),
          folder(GuardedRoots::openFolder(QFileInfo(path).absolutePath(), std::nullopt, &reason))
    {}

    QString name;
    QString reason;
    FolderDescriptor folder;
};

// Puts source at target: a plain move when nothing is there (never over an
// item that appeared meanwhile), else an exchange with the earlier item,
// which is then removed. Both are reached through their folders' descriptors.
// Returns false with errno EXDEV when the two lie on different file systems.
bool placeOnSameFileSystem(const QString &source, const QString &target)
{
    const PlacedEntry from(source);
    const PlacedEntry to(target);
    if (!from.folder.isValid())
        throw FileError::writing(source, from.reason);
    if (!to.folder.isValid())
        throw FileError::writing(target, to.reason);
    const QByteArray fromName = QFile::encodeName(from.name);
    const QByteArray toName = QFile::encodeName(to.name);
    const auto move = [&](unsigned int flags) {
        return ::renameat2(from.folder.descriptor(), fromName.constData(), to.folder.descriptor(),
                           toName.constData(), flags) == 0;
    };
    if (to.folder.kind(to.name) == FolderDescriptor::Kind::missing) {
        if (move(RENAME_NOREPLACE))
            return true;
        if (errno == EXDEV)
            return false;
        throw moveError(target, errno);
    }
    if (move(RENAME_EXCHANGE)) {
        // source now holds the earlier bundle.
        static_cast<void>(from.folder.remove(from.name));
        return true;
    }
    if (errno == EXDEV)
        return false;
    throw moveError(target, errno);
}

void placeBundle(const QString &staging, const QString &target)
{
    if (placeOnSameFileSystem(staging, target))
        return;
    // The temporary folder lies on another file system than the destination:
    // copy the finished bundle next to its target first, so the last step is
    // still a rename.
    const QString parent = QFileInfo(target).absolutePath();
    if (!QFileInfo(parent).isDir())
        throw FileError::writing(target, QStringLiteral("The destination folder doesn't exist."));
    const StagingFolder nearby(uniqueSibling(parent, QStringLiteral(".tollix-export-")));
    copyFolder(staging, nearby.path());
    if (!placeOnSameFileSystem(nearby.path(), target))
        throw moveError(target, EXDEV);
}

} // namespace

QString folderName(const BugCapture &capture)
{
    return QStringLiteral("Tollix-bug-%1-%2")
        .arg(capture.number)
        .arg(uuidUpper(capture.id).left(6));
}

QString folderContents(const BugCapture &capture, bool clipExists)
{
    QString text = QStringLiteral("\n"
                                  "## What's in this folder\n"
                                  "- `report.md` (this file) and `report.json` — the report\n"
                                  "- `events.json` — the captured input / console / network "
                                  "timeline\n"
                                  "- `bug.json` — Tollix's own record\n");
    if (capture.clip && clipExists)
        text +=
            QStringLiteral("- `%1` — the full screen recording (%2)\n")
                .arg(capture.clip->fileName, TimeFormat::duration(capture.clip->durationSeconds));
    if (capture.evidenceClipFileName)
        text += QStringLiteral("- `%1` — the clip trimmed to exactly the bug window\n")
                    .arg(*capture.evidenceClipFileName);
    if (capture.evidenceImageFileName)
        text += QStringLiteral("- `%1` — the frame that best shows it\n")
                    .arg(*capture.evidenceImageFileName);
    if (capture.voiceNoteFileName)
        text +=
            QStringLiteral("- `%1` — the tester's voice note\n").arg(*capture.voiceNoteFileName);
    text += QStringLiteral("\n_Captured with Tollix._\n");
    return text;
}

QString exportBundle(const BugCapture &capture, const Session &session, const LibraryStore &store,
                     const QList<InputEvent> &events, const QString &destinationFolder)
{
    const QString finalPath = QDir(destinationFolder).filePath(folderName(capture));
    // The clip and the typed text are the user's alone until they reach the
    // destination; a staging folder that a crash leaves behind goes at the
    // next start.
    const platform::ScratchFolder staging(QString::fromLatin1(stagingPrefix) +
                                          uuidUpper(QUuid::createUuid()));
    if (!staging.isValid())
        throw FileError::creatingFolder(staging.path(), staging.error());

    const std::optional<QString> clipPath = store.clipURL(capture, session);
    const bool clipExists = clipPath && entryExists(*clipPath);

    const BugReport report = chosenReport(capture);
    writeText(staging.filePath(QStringLiteral("report.md")),
              reportMarkdown(capture, report, events, clipExists).toUtf8());
    writeText(
        staging.filePath(QStringLiteral("report.json")),
        QJsonDocument(report.jsonObject(capture.environment)).toJson(QJsonDocument::Indented));
    const json::WholeSecondDates wholeSeconds;
    writeText(staging.filePath(QStringLiteral("events.json")),
              encodeRecord(json::encodeList(
                  events, [](const InputEvent &event) { return event.toJson(); })));
    writeText(staging.filePath(QStringLiteral("bug.json")), encodeRecord(capture.toJson()));

    if (clipExists)
        copyFile(*clipPath, staging.filePath(QFileInfo(*clipPath).fileName()));

    OptionalCopies copies(staging);
    const auto captureFile = [&](const std::optional<QString> &name) -> std::optional<QString> {
        if (!name)
            return std::nullopt;
        return store.bugFile(capture, session, *name);
    };
    if (capture.evidenceClipFileName)
        copies.copy(captureFile(capture.evidenceClipFileName), *capture.evidenceClipFileName,
                    QStringLiteral("the evidence clip"));
    if (capture.evidenceImageFileName)
        copies.copy(captureFile(capture.evidenceImageFileName), *capture.evidenceImageFileName,
                    QStringLiteral("the screenshot"));
    if (capture.voiceNoteFileName)
        copies.copy(captureFile(capture.voiceNoteFileName), *capture.voiceNoteFileName,
                    QStringLiteral("the voice note"));
    copyNarration(capture, session, store, copies);
    copies.copy(captureFile(QStringLiteral("frames")), QStringLiteral("frames"),
                QStringLiteral("the sampled frames"), true);
    copies.copy(captureFile(QStringLiteral("annotations")), QStringLiteral("annotations"),
                QStringLiteral("the annotated frames"), true);

    if (!copies.missing().isEmpty())
        writeText(staging.filePath(QStringLiteral("INCOMPLETE.txt")),
                  (QStringLiteral("Some files could not be copied into this bundle: ") +
                   copies.missing().join(QStringLiteral(", ")) + QStringLiteral(".\n"))
                      .toUtf8());

    placeBundle(staging.path(), finalPath);
    return finalPath;
}

} // namespace tollix::BugBundle
