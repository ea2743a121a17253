#include "model/FileError.h"
#include "trackers/model/TrackerAttachment.h"
#include "trackers/model/TrackerClient.h"
#include "trackers/model/TrackerError.h"

#include "support/TaskResult.h"

#include <QFile>
#include <QTemporaryDir>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;
using tollix::test::awaitTask;
using tollix::test::failureOf;

namespace {

TrackerAttachment attachment(const QString &filename, const QString &mimeType)
{
    return {QUrl::fromLocalFile(QStringLiteral("/tmp/") + filename), filename, mimeType};
}

TEST(TrackerAttachment, MarkdownLinkEscapesBracketsAndShowsImagesInline)
{
    const struct
    {
        QString filename;
        QString mimeType;
        QString link;
    } cases[] = {
        {QStringLiteral("shot [1] ]x[.png"), QStringLiteral("image/png"),
         QStringLiteral(R"(![shot \[1\] \]x\[.png](/uploads/a/shot.png))")},
        {QStringLiteral("shot [1] ]x[.png"), QStringLiteral("video/mp4"),
         QStringLiteral(R"([shot \[1\] \]x\[.png](/uploads/a/shot.png))")},
        {QStringLiteral("shot.png"), QStringLiteral("Image/png"),
         QStringLiteral("[shot.png](/uploads/a/shot.png)")},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(attachment(testCase.filename, testCase.mimeType)
                      .markdownLink(QStringLiteral("/uploads/a/shot.png")),
                  testCase.link);
}

TEST(TrackerAttachment, MimeTypesOfExtensions)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("M4V"), QStringLiteral("video/mp4")},
        {QStringLiteral("mov"), QStringLiteral("video/quicktime")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("JPG"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("LOG"), QStringLiteral("text/plain")},
        {QStringLiteral("md"), QStringLiteral("text/markdown")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
        {QStringLiteral("webm"), QStringLiteral("application/octet-stream")},
        {QString(), QStringLiteral("application/octet-stream")},
    };
    for (const auto &[extension, type] : cases)
        EXPECT_EQ(TrackerAttachment::mimeTypeForExtension(extension), type)
            << extension.toStdString();
}

TEST(TrackerAttachment, FileSizeReadsTheFileSystem)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.txt"));
    const QString small = folder.filePath(QStringLiteral("small.txt"));
    QFile(empty).open(QIODevice::WriteOnly);
    QFile file(small);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();

    EXPECT_EQ((TrackerAttachment{QUrl::fromLocalFile(empty), {}, {}}).fileSize(), 0);
    EXPECT_EQ((TrackerAttachment{QUrl::fromLocalFile(small), {}, {}}).fileSize(), 5);
    const TrackerAttachment missing{
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.mp4"))), {}, {}};
    EXPECT_THROW(missing.fileSize(), FileError);
}

TEST(TrackerIssueTypeKind, TextsAreTheCaseNamesExactly)
{
    using Kind = TrackerIssueType::Kind;
    EXPECT_EQ(trackerIssueTypeKindText.allCases(),
              QList<Kind>({Kind::issueType, Kind::label, Kind::priority, Kind::state}));
    for (const Kind kind : trackerIssueTypeKindText.allCases())
        EXPECT_EQ(fromText<Kind>(toText(kind)), kind);
    EXPECT_EQ(toText(Kind::issueType), QStringLiteral("issueType"));
    EXPECT_EQ(fromText<Kind>(QStringLiteral("IssueType")), std::nullopt);
    EXPECT_EQ(fromText<Kind>(QStringLiteral("Label")), std::nullopt);
}

// A tracker whose pages are scripted: each call answers with the next page.
class ScriptedTracker : public TrackerClient
{
public:
    QString displayName() const override { return QStringLiteral("Scripted"); }
    QCoro::Task<TrackerAccount> verifyAccount() const override { co_return TrackerAccount(); }
    QCoro::Task<ContainerPage> listContainers(QString search,
                                              std::optional<QString> cursor) const override
    {
        searches << search;
        cursors << cursor;
        if (failAt == cursors.size())
            throw TrackerError::notFound();
        co_return nextPage(cursor);
    }
    QCoro::Task<QList<TrackerIssueType>> issueTypes(TrackerContainer) const override
    {
        co_return QList<TrackerIssueType>();
    }
    QCoro::Task<CreatedIssue> createIssue(TrackerIssueDraft, TrackerContainer,
                                          std::optional<TrackerIssueType>) const override
    {
        co_return CreatedIssue();
    }

    std::function<ContainerPage(const std::optional<QString> &)> nextPage;
    qsizetype failAt = -1;
    mutable QStringList searches;
    mutable QList<std::optional<QString>> cursors;
};

ContainerPage page(const QString &containerID, const std::optional<QString> &next)
{
    return {{TrackerContainer{containerID, {}, containerID, std::nullopt}}, next};
}

TEST(TrackerClientAllContainers, StopsAtTheLastPageOrThePageLimit)
{
    ScriptedTracker endless;
    endless.nextPage = [&endless](const std::optional<QString> &) {
        const QString number = QString::number(endless.cursors.size());
        return page(number, number);
    };
    EXPECT_EQ(awaitTask(endless.allContainers(QStringLiteral("web"), 20)).size(), 20);
    EXPECT_EQ(endless.cursors.size(), 20);
    EXPECT_EQ(endless.cursors.first(), std::nullopt);
    EXPECT_EQ(endless.cursors.at(1), QStringLiteral("1"));
    EXPECT_EQ(endless.searches.at(19), QStringLiteral("web"));

    ScriptedTracker stuck;
    stuck.nextPage = [](const std::optional<QString> &cursor) {
        return page(QStringLiteral("same"), cursor.value_or(QStringLiteral("2")));
    };
    EXPECT_EQ(awaitTask(stuck.allContainers({}, 20)).size(), 2);
    EXPECT_EQ(stuck.cursors, QList<std::optional<QString>>({std::nullopt, QStringLiteral("2")}));

    ScriptedTracker three;
    three.nextPage = [&three](const std::optional<QString> &) {
        const qsizetype number = three.cursors.size();
        return page(QString::number(number),
                    number < 3 ? std::optional(QString::number(number)) : std::nullopt);
    };
    const QList<TrackerContainer> all = awaitTask(three.allContainers({}, 20));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(2).id, QStringLiteral("3"));

    ScriptedTracker none;
    EXPECT_TRUE(awaitTask(none.allContainers({}, 0)).isEmpty());
    EXPECT_TRUE(none.cursors.isEmpty());
}

TEST(TrackerClientAllContainers, AFailingPageFailsTheWholeList)
{
    ScriptedTracker failing;
    failing.nextPage = [&failing](const std::optional<QString> &) {
        const QString number = QString::number(failing.cursors.size());
        return page(number, number);
    };
    failing.failAt = 3;
    const std::optional<TrackerError> error =
        failureOf<TrackerError>(failing.allContainers({}, 20));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TrackerError::Kind::notFound);
}

} // namespace
