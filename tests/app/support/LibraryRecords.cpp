#include "support/LibraryRecords.h"

#include "model/JsonCoding.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace tollix::test {

Session writeSession(const LibraryStore &store, const QString &name, const QDateTime &start,
                     std::optional<QUuid> projectID, bool ended)
{
    Session session;
    session.id = QUuid::createUuid();
    session.name = name;
    session.startedAt = start;
    if (ended)
        session.endedAt = start.addSecs(600);
    session.folderName = LibraryStore::folderName(start, session.id);
    session.projectID = projectID;
    store.saveSession(session);
    return session;
}

BugCapture makeCapture(const Session &session, qint64 number, const BugStatus &status)
{
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = session.id;
    capture.number = number;
    capture.createdAt = session.startedAt.addSecs(number * 10);
    capture.status = status;
    capture.folderName = QStringLiteral("bug-%1_%2")
                             .arg(number, 2, 10, QLatin1Char('0'))
                             .arg(json::uuidText(capture.id).left(8));
    return capture;
}

BugCapture writeCapture(const LibraryStore &store, const Session &session, qint64 number,
                        const BugStatus &status, bool withClip)
{
    BugCapture capture = makeCapture(session, number, status);
    if (withClip) {
        ClipInfo clip;
        clip.fileName = QStringLiteral("capture.mp4");
        clip.durationSeconds = 30;
        clip.width = 1920;
        clip.height = 1080;
        clip.startDate = capture.createdAt;
        capture.clip = clip;
    }
    store.saveBug(capture, session);
    return capture;
}

BugCapture writeTestClipCapture(const LibraryStore &store, const Session &session, int seconds,
                                double markOffset)
{
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = session.id;
    capture.number = 1;
    capture.createdAt = session.startedAt.addSecs(90);
    capture.status = BugStatus::queued();
    capture.folderName = QStringLiteral("bug-01_%1")
                             .arg(capture.id.toString(QUuid::WithoutBraces).toUpper().left(8));
    capture.comment = QStringLiteral("The coupon does nothing");
    capture.action = CaptureAction::saveForLater;
    ClipInfo clip;
    clip.fileName = QStringLiteral("capture.mp4");
    clip.durationSeconds = seconds;
    clip.markOffset = markOffset;
    clip.width = 160;
    clip.height = 90;
    clip.startDate = capture.createdAt;
    capture.clip = clip;
    store.bugFolder(capture, session);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc=size=160x90:rate=5:duration=%1").arg(seconds), "-c:v",
                  "libx264", "-preset", "ultrafast", "-g", "5", "-pix_fmt", "yuv420p",
                  *store.bugFolderPath(capture, session) + "/capture.mp4"});
    EXPECT_TRUE(ffmpeg.waitForFinished(120'000));
    EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    return capture;
}

Project makeProject(const QString &name, const QDateTime &createdAt)
{
    Project project;
    project.id = QUuid::createUuid();
    project.name = name;
    project.createdAt = createdAt;
    return project;
}

std::optional<BugCapture> readCapture(const LibraryStore &store, const BugCapture &capture,
                                      const Session &session)
{
    QFile file(*store.bugFolderPath(capture, session) + "/bug.json");
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return BugCapture::fromJson(QJsonDocument::fromJson(file.readAll()).object());
}

} // namespace tollix::test
