#include "trackers/model/MultipartBody.h"

#include "model/FileError.h"
#include "trackers/model/TrackerError.h"

#include "trackers/MultipartParser.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tollix;
using tollix::test::ParsedMultipart;
using tollix::test::parseMultipart;

namespace {

class MultipartBodyTest : public ::testing::Test
{
protected:
    TrackerAttachment attachment(const QString &filename, const QByteArray &contents,
                                 const QString &mimeType = QStringLiteral("text/plain"))
    {
        const QString path = source.filePath(QStringLiteral("attachment-%1").arg(++m_count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return {QUrl::fromLocalFile(path), filename, mimeType};
    }

    static QByteArray contents(const MultipartBody &body)
    {
        QFile file(body.fileURL.toLocalFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QStringList bodyFiles() const { return QDir(bodies.path()).entryList(QDir::Files); }

    QTemporaryDir source;
    QTemporaryDir bodies;

private:
    int m_count = 0;
};

TEST_F(MultipartBodyTest, WritesHeadFileAndTail)
{
    const MultipartBody body(QStringLiteral("file"), attachment(QStringLiteral("a.txt"), {}),
                             QStringLiteral("B"), bodies.path());
    const QByteArray expected = "--B\r\n"
                                "Content-Disposition: form-data; name=\"file\"; "
                                "filename=\"a.txt\"\r\n"
                                "Content-Type: text/plain\r\n\r\n"
                                "\r\n--B--\r\n";
    EXPECT_EQ(expected.size(), 105);
    EXPECT_EQ(contents(body), expected);
    EXPECT_EQ(body.byteCount, 105);
    EXPECT_EQ(body.contentType, QStringLiteral("multipart/form-data; boundary=B"));
    EXPECT_EQ(body.fileURL.adjusted(QUrl::RemoveFilename).toLocalFile(),
              QDir(bodies.path()).absolutePath() + u'/');
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tollix-multipart-[0-9A-F-]{36}$"))
                    .match(body.fileURL.fileName())
                    .hasMatch())
        << body.fileURL.fileName().toStdString();

    body.removeFile();
    EXPECT_TRUE(bodyFiles().isEmpty());
    body.removeFile();
}

TEST_F(MultipartBodyTest, AParserReadsTheFileBackByteForByte)
{
    // Around the copy's chunk size, and with bytes that look like line ends
    // and boundaries.
    for (const qsizetype size : {qsizetype(1'048'576), qsizetype(1'048'577), qsizetype(3)}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(QRandomGenerator::global()->bounded(256));
        bytes.replace(0, std::min<qsizetype>(size, 3), QByteArray("\r\n-").left(size));

        const QString boundary = QStringLiteral("Tollix-") +
                                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const MultipartBody body(
            QStringLiteral("file"),
            attachment(QStringLiteral("clip.mp4"), bytes, QStringLiteral("video/mp4")), boundary,
            bodies.path());
        const QByteArray written = contents(body);
        EXPECT_EQ(body.byteCount, written.size());
        EXPECT_TRUE(written.endsWith(bytes + "\r\n--" + boundary.toLatin1() + "--\r\n"));

        const std::optional<ParsedMultipart> parsed = parseMultipart(body.contentType, written);
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(parsed->defects.isEmpty()) << parsed->defects.join(u',').toStdString();
        ASSERT_EQ(parsed->parts.size(), 1);
        EXPECT_EQ(parsed->parts.first().name, QStringLiteral("file"));
        EXPECT_EQ(parsed->parts.first().filename, QStringLiteral("clip.mp4"));
        EXPECT_EQ(parsed->parts.first().contentType, QStringLiteral("video/mp4"));
        EXPECT_TRUE(parsed->parts.first().payload == bytes) << "payload of " << size << " bytes";
        body.removeFile();
    }
}

TEST_F(MultipartBodyTest, FileNamesAreEscapedInsideTheirQuotes)
{
    const struct
    {
        QString filename;
        QByteArray written;
        QString parsed;
    } cases[] = {
        {QStringLiteral("say \"hi\".txt"), R"(say \"hi\".txt)", QStringLiteral("say \"hi\".txt")},
        {QStringLiteral(R"(back\slash.txt)"), R"(back\\slash.txt)",
         QStringLiteral(R"(back\slash.txt)")},
        {QStringLiteral(R"(a\"b.txt)"), R"(a\\\"b.txt)", QStringLiteral(R"(a\"b.txt)")},
        {QStringLiteral("two\r\nlines.txt"), "two  lines.txt", QStringLiteral("two  lines.txt")},
        {QStringLiteral("Bericht für Jörg.txt"), "Bericht f\xc3\xbcr J\xc3\xb6rg.txt",
         QStringLiteral("Bericht für Jörg.txt")},
    };
    for (const auto &testCase : cases) {
        const MultipartBody body(QStringLiteral("file"), attachment(testCase.filename, "contents"),
                                 QStringLiteral("Tollix-X"), bodies.path());
        const QByteArray written = contents(body);
        EXPECT_TRUE(written.contains("; filename=\"" + testCase.written + "\"\r\n"))
            << written.toStdString();
        const std::optional<ParsedMultipart> parsed = parseMultipart(body.contentType, written);
        ASSERT_TRUE(parsed);
        ASSERT_EQ(parsed->parts.size(), 1);
        EXPECT_EQ(parsed->parts.first().filename, testCase.parsed);
        EXPECT_EQ(parsed->parts.first().payload, QByteArray("contents"));
        body.removeFile();
    }
}

TEST_F(MultipartBodyTest, OnlyTheUserMayReadTheBody)
{
    // Even where the user lets everyone read new files.
    const mode_t previous = ::umask(0);
    const MultipartBody body(
        QStringLiteral("file"),
        attachment(QStringLiteral("clip.mp4"), "frames", QStringLiteral("video/mp4")),
        QStringLiteral("B"), bodies.path());
    ::umask(previous);
    struct stat status
    {};
    ASSERT_EQ(::stat(QFile::encodeName(body.fileURL.toLocalFile()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(MultipartBodyTest, FailuresLeaveNoBodyBehind)
{
    const TrackerAttachment present = attachment(QStringLiteral("a.txt"), "x");
    try {
        MultipartBody(QStringLiteral("file"), present, QStringLiteral("B"),
                      bodies.filePath(QStringLiteral("missing-folder")));
        ADD_FAILURE() << "a body was written into a missing folder";
    } catch (const TrackerError &error) {
        EXPECT_EQ(error.kind(), TrackerError::Kind::invalidResponse);
        EXPECT_EQ(error.description(), QStringLiteral("Unexpected response from the tracker: "
                                                      "could not create a temporary upload file"));
    }

    const TrackerAttachment missing{
        QUrl::fromLocalFile(source.filePath(QStringLiteral("gone.mp4"))),
        QStringLiteral("gone.mp4"), QStringLiteral("video/mp4")};
    EXPECT_THROW(MultipartBody(QStringLiteral("file"), missing, QStringLiteral("B"), bodies.path()),
                 FileError);
    EXPECT_TRUE(bodyFiles().isEmpty());
}

} // namespace
