#include "trackers/bundle/BugBundle.h"

#include "model/FileError.h"
#include "storage/LibraryStore.h"

#include "support/LogCapture.h"
#include "support/TemporaryLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;
using test::LogCapture;
using test::TemporaryLibrary;

namespace {

const QString sessionFolder = QStringLiteral("2024-05-01_100000_AAAAAAAA");
const QString captureFolder = QStringLiteral("Bug-12");
const QDateTime clipStart =
    QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00.250Z"), Qt::ISODateWithMs);

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString readText(const QString &path)
{
    return QString::fromUtf8(readBytes(path));
}

QStringList entriesOf(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}

NarrationSegment segment(const QString &name, double startOffset, double endOffset)
{
    return {name, clipStart.addMSecs(qRound64(startOffset * 1000)),
            clipStart.addMSecs(qRound64(endOffset * 1000))};
}

// A capture with every kind of file, laid out in a library of its own, and
// a destination folder beside it. The system's temporary folder is moved
// into a folder of the test's own so leftover staging folders can be seen.
class BugBundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_formerTemp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(temp()));
        qputenv("TMPDIR", temp().toUtf8());
        ASSERT_TRUE(QDir().mkpath(destination()));

        session.id = QUuid::createUuid();
        session.folderName = sessionFolder;
        session.startedAt = clipStart.addSecs(-60);

        capture.id = QUuid(QStringLiteral("3f2a9c1e-0000-4000-8000-000000000001"));
        capture.sessionID = session.id;
        capture.number = 12;
        capture.createdAt = clipStart.addSecs(30);
        capture.folderName = captureFolder;
        capture.comment = QStringLiteral("The save button does nothing");
        capture.clip =
            ClipInfo{QStringLiteral("capture.mp4"), 30, 1280, 720, 5, clipStart, 20, 20, 10};

        library.createCaptureFolder(sessionFolder, captureFolder);
        writeCaptureFile(QStringLiteral("capture.mp4"), "movie");
        writeCaptureFile(QStringLiteral("thumbnail.jpg"), "thumb");
    }

    void TearDown() override { qputenv("TMPDIR", m_formerTemp); }

    QString temp() const { return m_scratch.filePath(QStringLiteral("tmp")); }
    QString destination() const { return m_scratch.filePath(QStringLiteral("Exports")); }
    QString bundle() const
    {
        return QDir(destination()).filePath(QStringLiteral("Tollix-bug-12-3F2A9C"));
    }
    QString inBundle(const QString &name) const { return QDir(bundle()).filePath(name); }

    void writeCaptureFile(const QString &name, const QByteArray &bytes)
    {
        library.writeFile(
            QStringLiteral("Sessions/%1/Bugs/%2/%3").arg(sessionFolder, captureFolder, name),
            bytes);
    }
    void writeSessionFile(const QString &name, const QByteArray &bytes)
    {
        library.writeFile(QStringLiteral("Sessions/%1/%2").arg(sessionFolder, name), bytes);
    }
    // A folder where a file is expected: it exists, but copying it fails.
    void makeUncopyable(const QString &relativePath)
    {
        ASSERT_TRUE(QDir().mkpath(library.path(relativePath)));
    }

    QString exportBundle(const QList<InputEvent> &events = {})
    {
        return BugBundle::exportBundle(capture, session, store, events, destination());
    }

    TemporaryLibrary library;
    LibraryStore store{library.root()};
    Session session;
    BugCapture capture;

private:
    QTemporaryDir m_scratch;
    QByteArray m_formerTemp;
};

TEST_F(BugBundleTest, FullCaptureGivesReportRecordsRecordingAndEvidence)
{
    BugReport report;
    report.title = QStringLiteral("Save does nothing");
    report.summary = QStringLiteral("Clicking Save leaves the document unsaved");
    capture.report = report;
    capture.evidenceClipFileName = QStringLiteral("evidence.mp4");
    capture.evidenceImageFileName = QStringLiteral("evidence.jpg");
    capture.voiceNoteFileName = QStringLiteral("voice.m4a");
    writeCaptureFile(QStringLiteral("evidence.mp4"), "clip");
    writeCaptureFile(QStringLiteral("evidence.jpg"), "image");
    writeCaptureFile(QStringLiteral("voice.m4a"), "voice");
    writeCaptureFile(QStringLiteral("frames/frame-01.jpg"), "f1");
    writeCaptureFile(QStringLiteral("annotations/frame-01.png"), "a1");
    session.narrationSegments = QList<NarrationSegment>{
        segment(QStringLiteral("ends-at-start.m4a"), -10, 0),
        segment(QStringLiteral("inside.m4a"), 5, 8),
        segment(QStringLiteral("after-end.m4a"), 31, 40),
    };
    for (const NarrationSegment &narration : *session.narrationSegments)
        writeSessionFile(narration.fileName, "audio");

    InputEvent click;
    click.time = 12.5;
    EXPECT_EQ(exportBundle({click}), bundle());

    EXPECT_EQ(entriesOf(bundle()),
              (QStringList{"annotations", "annotations/frame-01.png", "bug.json", "capture.mp4",
                           "ends-at-start.m4a", "events.json", "evidence.jpg", "evidence.mp4",
                           "frames", "frames/frame-01.jpg", "inside.m4a", "report.json",
                           "report.md", "voice.m4a"}));
    EXPECT_EQ(readBytes(inBundle("capture.mp4")), "movie");

    const QString markdown = readText(inBundle("report.md"));
    EXPECT_TRUE(markdown.startsWith(QStringLiteral("# Save does nothing\n\n")))
        << markdown.toStdString();
    EXPECT_TRUE(markdown.endsWith(BugBundle::folderContents(capture, true)));
    EXPECT_TRUE(markdown.contains(QStringLiteral("- `capture.mp4` — the full screen recording (")));

    const QJsonObject reportJson =
        QJsonDocument::fromJson(readBytes(inBundle("report.json"))).object();
    EXPECT_EQ(reportJson, report.jsonObject(capture.environment));

    const QJsonArray eventsJson =
        QJsonDocument::fromJson(readBytes(inBundle("events.json"))).array();
    ASSERT_EQ(eventsJson.size(), 1);
    EXPECT_EQ(InputEvent::fromJson(eventsJson.at(0)), click);

    // Whole seconds only; the library keeps milliseconds.
    const QByteArray bugJson = readBytes(inBundle("bug.json"));
    EXPECT_TRUE(bugJson.contains("\"startDate\": \"2024-05-01T10:00:00Z\""))
        << bugJson.toStdString();
    EXPECT_FALSE(bugJson.contains(".250Z"));
    EXPECT_EQ(BugCapture::fromJson(QJsonDocument::fromJson(bugJson).object()).id, capture.id);

    EXPECT_EQ(entriesOf(temp()), QStringList()) << "staging folder left behind";
}

TEST_F(BugBundleTest, CaptureWithoutReportUsesDisplayTitleAndBlankReport)
{
    // Without a report the capture is an item; a report without a title
    // still makes it a bug.
    exportBundle();
    EXPECT_TRUE(readText(inBundle("report.md")).startsWith(QStringLiteral("# Item #12\n\n")));
    capture.report = BugReport{};
    exportBundle();
    EXPECT_TRUE(readText(inBundle("report.md")).startsWith(QStringLiteral("# Bug #12\n\n")));

    capture.report.reset();
    exportBundle();
    const QJsonObject reportJson =
        QJsonDocument::fromJson(readBytes(inBundle("report.json"))).object();
    BugReport blank;
    blank.title = QStringLiteral("Item #12");
    blank.summary = capture.comment;
    EXPECT_EQ(reportJson, blank.jsonObject(capture.environment));
}

TEST_F(BugBundleTest, MissingFilesAreSkippedSilently)
{
    // A clip with no file, an evidence clip named but never written.
    QFile::remove(library.path(
        QStringLiteral("Sessions/%1/Bugs/%2/capture.mp4").arg(sessionFolder, captureFolder)));
    capture.evidenceClipFileName = QStringLiteral("evidence.mp4");
    session.narrationSegments = QList<NarrationSegment>{segment(QStringLiteral("gone.m4a"), 1, 2)};
    LogCapture log;

    exportBundle();

    EXPECT_EQ(entriesOf(bundle()),
              (QStringList{"bug.json", "events.json", "report.json", "report.md"}));
    const QString markdown = readText(inBundle("report.md"));
    EXPECT_FALSE(markdown.contains(QStringLiteral("full screen recording")));
    EXPECT_TRUE(markdown.contains(
        QStringLiteral("- `evidence.mp4` — the clip trimmed to exactly the bug window\n")));
    EXPECT_TRUE(log.entries().isEmpty());
}

TEST_F(BugBundleTest, CaptureWithoutClipStillExports)
{
    capture.clip.reset();
    session.narrationSegments = QList<NarrationSegment>{segment(QStringLiteral("a.m4a"), 1, 2)};
    writeSessionFile(QStringLiteral("a.m4a"), "audio");
    exportBundle();
    EXPECT_EQ(entriesOf(bundle()),
              (QStringList{"bug.json", "events.json", "report.json", "report.md"}));
}

TEST_F(BugBundleTest, FailedOptionalCopiesAreListedAndLogged)
{
    capture.evidenceClipFileName = QStringLiteral("evidence.mp4");
    capture.voiceNoteFileName = QStringLiteral("voice.m4a");
    writeCaptureFile(QStringLiteral("voice.m4a"), "voice");
    makeUncopyable(
        QStringLiteral("Sessions/%1/Bugs/%2/evidence.mp4").arg(sessionFolder, captureFolder));
    session.narrationSegments = QList<NarrationSegment>{
        segment(QStringLiteral("one.m4a"), 0, 5),
        segment(QStringLiteral("fine.m4a"), 5, 6),
        segment(QStringLiteral("two.m4a"), 10, 15),
    };
    makeUncopyable(QStringLiteral("Sessions/%1/one.m4a").arg(sessionFolder));
    makeUncopyable(QStringLiteral("Sessions/%1/two.m4a").arg(sessionFolder));
    writeSessionFile(QStringLiteral("fine.m4a"), "audio");
    LogCapture log;

    exportBundle();

    EXPECT_EQ(readText(inBundle("INCOMPLETE.txt")),
              QStringLiteral("Some files could not be copied into this bundle: the evidence clip, "
                             "narration audio, narration audio.\n"));
    EXPECT_EQ(readBytes(inBundle("voice.m4a")), "voice");
    EXPECT_EQ(readBytes(inBundle("fine.m4a")), "audio");
    EXPECT_TRUE(log.contains(platform::LogLevel::Error, QStringLiteral("app"),
                             QStringLiteral("Bundle export skipped the evidence clip: <private>")));
}

TEST_F(BugBundleTest, SecondExportReplacesTheFirst)
{
    exportBundle();
    capture.comment = QStringLiteral("Second look");
    capture.evidenceImageFileName = QStringLiteral("shot.jpg");
    writeCaptureFile(QStringLiteral("shot.jpg"), "image");

    exportBundle();

    EXPECT_EQ(QDir(destination()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Tollix-bug-12-3F2A9C"});
    EXPECT_TRUE(QFile::exists(inBundle("shot.jpg")));
    EXPECT_TRUE(readText(inBundle("report.json")).contains(QStringLiteral("Second look")));
    EXPECT_EQ(entriesOf(temp()), QStringList());
}

TEST_F(BugBundleTest, FatalFailuresLeaveNoBundleAndKeepTheEarlierOne)
{
    // The recording cannot be copied: the whole export fails.
    makeUncopyable(
        QStringLiteral("Sessions/%1/Bugs/%2/broken.mp4").arg(sessionFolder, captureFolder));
    capture.clip->fileName = QStringLiteral("broken.mp4");
    EXPECT_THROW(exportBundle(), FileError);
    EXPECT_FALSE(QFileInfo::exists(bundle()));
    EXPECT_EQ(entriesOf(temp()), QStringList());

    // With an earlier bundle in place, a failure leaves it as it was.
    capture.clip->fileName = QStringLiteral("capture.mp4");
    exportBundle();
    const QByteArray earlier = readBytes(inBundle("bug.json"));
    capture.clip->fileName = QStringLiteral("broken.mp4");
    capture.comment = QStringLiteral("changed");
    EXPECT_THROW(exportBundle(), FileError);
    EXPECT_EQ(readBytes(inBundle("bug.json")), earlier);
    EXPECT_EQ(entriesOf(temp()), QStringList());
}

TEST_F(BugBundleTest, MissingDestinationFailsAndCleansUp)
{
    try {
        BugBundle::exportBundle(capture, session, store, {},
                                QDir(destination()).filePath(QStringLiteral("nowhere")));
        ADD_FAILURE() << "export into a missing folder succeeded";
    } catch (const FileError &error) {
        EXPECT_FALSE(error.description().isEmpty());
    }
    EXPECT_EQ(entriesOf(temp()), QStringList());
    EXPECT_EQ(entriesOf(destination()), QStringList());
}

TEST_F(BugBundleTest, UnwritableTemporaryFolderFails)
{
    // A file where the temporary folder should be: no staging folder can be made.
    QFile file(QDir(temp()).filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("TMPDIR", file.fileName().toUtf8());
    EXPECT_THROW(exportBundle(), FileError);
    EXPECT_EQ(entriesOf(destination()), QStringList());
}

TEST(BugBundleName, NumberAndFirstSixOfTheId)
{
    BugCapture capture;
    capture.number = 12;
    capture.id = QUuid(QStringLiteral("3f2a9c1e-1111-4000-8000-000000000002"));
    EXPECT_EQ(BugBundle::folderName(capture), QStringLiteral("Tollix-bug-12-3F2A9C"));
}

} // namespace
