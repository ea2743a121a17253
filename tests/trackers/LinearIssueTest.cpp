#include "trackers/linear/LinearTracker.h"

#include "support/FakeHttpServer.h"
#include "support/LinearFake.h"
#include "trackers/model/TrackerError.h"

#include "support/TaskResult.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;
using tollix::test::LinearFake;
using tollix::test::RecordedRequest;

namespace {

using Kind = TrackerIssueType::Kind;

TrackerIssueType chosen(const char *id, Kind kind)
{
    return {QString::fromUtf8(id), QString::fromUtf8(id), kind, std::nullopt, std::nullopt};
}

class LinearIssueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake.answer(QStringLiteral("issueCreate"), FakeResponse::json(200, R"({"data":{
            "issueCreate":{"success":true,"issue":{"id":"i1","identifier":"WEB-42",
            "url":"https://linear.app/acme/issue/WEB-42/save-fails"}}}})"));
        fake.answer(QStringLiteral("team("), FakeResponse::json(200, R"({"data":{"team":{
            "labels":{"nodes":[
                {"id":"l1","name":"Design","isGroup":false},
                {"id":"g1","name":"Area","isGroup":true},
                {"id":"l2","name":"bug","isGroup":false}]},
            "states":{"nodes":[]}}}})"));
        fake.answer(QStringLiteral("attachmentCreate"),
                    FakeResponse::json(200, R"({"data":{"attachmentCreate":{"success":true}}})"));
    }

    LinearTracker linear(CancellationToken cancellation = CancellationToken()) const
    {
        return LinearTracker(QStringLiteral("Linear"), QStringLiteral("lin_api_key"), false,
                             fake.endpoint(), TrackerHTTP(&session, cancellation));
    }

    TrackerAttachment file(const QString &name, const QByteArray &contents, qint64 size = -1)
    {
        const QString path = files.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        if (size >= 0) {
            EXPECT_TRUE(out.resize(size));
        }
        return {QUrl::fromLocalFile(path), name,
                TrackerAttachment::mimeTypeForExtension(QFileInfo(name).suffix())};
    }

    // Answers the upload request of each file with its own address.
    void answerUploads(const QByteArray &headers = "[]")
    {
        server.route(
            [](const RecordedRequest &request) {
                return request.path() == QLatin1String("/graphql") &&
                       LinearFake::query(request).contains(QLatin1String("fileUpload"));
            },
            [this, headers](const RecordedRequest &request) {
                const QString name =
                    LinearFake::variables(request).value(QStringLiteral("filename")).toString();
                return LinearFake::uploadAnswer(
                    fake.uploadURL(name), QStringLiteral("https://uploads.linear.app/") + name,
                    headers);
            });
    }

    // The input of the last issue created.
    QJsonObject sentInput() const
    {
        const QList<RecordedRequest> documents = fake.documents();
        for (auto request = documents.crbegin(); request != documents.crend(); ++request)
            if (LinearFake::query(*request).contains(QLatin1String("issueCreate")))
                return LinearFake::variables(*request).value(QStringLiteral("input")).toObject();
        ADD_FAILURE() << "no issue was created";
        return {};
    }

    static TrackerIssueDraft draft(const QStringList &labels = {},
                                   const QList<TrackerAttachment> &attachments = {})
    {
        return {QStringLiteral("Save fails"), QStringLiteral("## Summary\nSave fails."), labels,
                std::nullopt, attachments};
    }

    const TrackerContainer team{QStringLiteral("t1"), QStringLiteral("WEB"), QStringLiteral("Web"),
                                std::nullopt};
    QTemporaryDir files;
    mutable FakeHttpServer server;
    mutable LinearFake fake{server};
    mutable QNetworkAccessManager session;
};

TEST_F(LinearIssueTest, APlainDraftCostsOneRequest)
{
    const CreatedIssue created = awaitTask(linear().createIssue(draft(), team, std::nullopt));
    EXPECT_EQ(created,
              (CreatedIssue{QStringLiteral("WEB-42"),
                            QUrl(QStringLiteral("https://linear.app/acme/issue/WEB-42/save-fails")),
                            {}}));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(
        LinearFake::query(fake.documents().first()),
        QStringLiteral("mutation($input: IssueCreateInput!) {\n"
                       "  issueCreate(input: $input) { success issue { id identifier url } }\n"
                       "}"));
    EXPECT_EQ(sentInput(), (QJsonObject{{"teamId", "t1"},
                                        {"title", "Save fails"},
                                        {"description", "## Summary\nSave fails."}}));
}

TEST_F(LinearIssueTest, LabelsPrioritiesAndStatesAreApplied)
{
    const struct
    {
        QStringList labels;
        std::optional<int> priority;
        std::optional<TrackerIssueType> type;
        QJsonObject applied;
        QStringList warnings;
    } cases[] = {
        {{QStringLiteral("design"), QStringLiteral("Area"), QStringLiteral("BUG"),
          QStringLiteral("Design")},
         std::nullopt,
         chosen("l2", Kind::label),
         {{"labelIds", QJsonArray{"l2", "l1"}}},
         {QStringLiteral("Linear has no label called “Area” in Web, so it wasn't applied.")}},
        {{}, 4, chosen("2", Kind::priority), {{"priority", 2}}, {}},
        {{}, 4, chosen("high", Kind::priority), {{"priority", 4}}, {}},
        {{}, 0, chosen("+1", Kind::priority), {{"priority", 1}}, {}},
        {{}, std::nullopt, chosen("10000", Kind::issueType), {}, {}},
        {{}, 3, chosen("s1", Kind::state), {{"priority", 3}, {"stateId", "s1"}}, {}},
    };
    for (const auto &c : cases) {
        TrackerIssueDraft made = draft(c.labels);
        made.priority = c.priority;
        const qsizetype before = server.requestCount();
        const CreatedIssue created = awaitTask(linear().createIssue(made, team, c.type));
        EXPECT_EQ(created.warnings, c.warnings);
        QJsonObject expected{
            {"teamId", "t1"}, {"title", "Save fails"}, {"description", "## Summary\nSave fails."}};
        for (auto entry = c.applied.begin(); entry != c.applied.end(); ++entry)
            expected.insert(entry.key(), entry.value());
        EXPECT_EQ(sentInput(), expected);
        // Label names are looked up only when the draft has some.
        EXPECT_EQ(server.requestCount() - before, c.labels.isEmpty() ? 1 : 2);
    }
}

TEST_F(LinearIssueTest, FilesAreUploadedLinkedAndVideosAttached)
{
    answerUploads(R"([{"key":"x-goog-meta","value":"v1"},{"key":"Cache-Control","value":"no"}])");
    QByteArray video;
    for (int i = 0; i < 400'000; ++i)
        video.append(char((i * 7) ^ (i >> 5)));
    const QList<TrackerAttachment> attachments{file(QStringLiteral("screen[1].png"), "png"),
                                               file(QStringLiteral("capture.mp4"), video)};
    const CreatedIssue created =
        awaitTask(linear().createIssue(draft({}, attachments), team, std::nullopt));
    EXPECT_TRUE(created.warnings.isEmpty()) << created.warnings.join(u'\n').toStdString();

    QStringList operations;
    for (const RecordedRequest &request : server.requests())
        operations << (request.method == "PUT"
                           ? request.path()
                           : LinearFake::query(request).section(u'(', 1, 1).section(u':', 0, 0));
    EXPECT_EQ(
        operations,
        (QStringList{QStringLiteral("$contentType"), QStringLiteral("/upload/screen%5B1%5D.png"),
                     QStringLiteral("$contentType"), QStringLiteral("/upload/capture.mp4"),
                     QStringLiteral("$input"), QStringLiteral("$input")}));

    const QList<RecordedRequest> documents = fake.documents();
    EXPECT_EQ(LinearFake::variables(documents.at(1)), (QJsonObject{{"contentType", "video/mp4"},
                                                                   {"filename", "capture.mp4"},
                                                                   {"size", video.size()}}));
    const QList<RecordedRequest> puts = fake.uploads();
    ASSERT_EQ(puts.size(), 2);
    for (const RecordedRequest &put : puts) {
        EXPECT_EQ(put.header("cache-control"), QByteArray("no"));
        EXPECT_EQ(put.header("x-goog-meta"), QByteArray("v1"));
        EXPECT_FALSE(put.hasHeader("authorization"));
        EXPECT_NE(put.header("user-agent"), QByteArray("Tollix"));
    }
    EXPECT_EQ(puts.at(0).header("content-type"), QByteArray("image/png"));
    EXPECT_EQ(puts.at(1).header("content-type"), QByteArray("video/mp4"));
    EXPECT_TRUE(puts.at(1).body == video);

    EXPECT_EQ(sentInput().value(QStringLiteral("description")).toString(),
              QStringLiteral("## Summary\nSave fails.\n\n## Attachments\n\n"
                             "![screen\\[1\\].png](https://uploads.linear.app/screen[1].png)\n\n"
                             "[capture.mp4](https://uploads.linear.app/capture.mp4)\n"));
    EXPECT_EQ(LinearFake::query(documents.last()),
              QStringLiteral("mutation($input: AttachmentCreateInput!) { "
                             "attachmentCreate(input: $input) { success } }"));
    EXPECT_EQ(LinearFake::variables(documents.last()),
              (QJsonObject{{"input", QJsonObject{{"issueId", "i1"},
                                                 {"url", "https://uploads.linear.app/capture.mp4"},
                                                 {"title", "capture.mp4"}}}}));
}

TEST_F(LinearIssueTest, FilesLinearWouldRefuseForTheirSizeAreLeftOut)
{
    answerUploads();
    const QString limitText =
        TrackerError::attachmentTooLarge(QStringLiteral("long.mp4"), LinearTracker::uploadLimit)
            .description() +
        QStringLiteral(" It wasn't attached.");
    const TrackerAttachment oversized =
        file(QStringLiteral("long.mp4"), {}, LinearTracker::uploadLimit + 1);
    const TrackerAttachment small = file(QStringLiteral("notes.txt"), "notes");
    const CreatedIssue created = awaitTask(linear().createIssue(
        draft({QStringLiteral("nope")}, {oversized, small}), team, std::nullopt));
    EXPECT_EQ(created.warnings,
              (QStringList{
                  QStringLiteral("Linear has no label called “nope” in Web, so it wasn't applied."),
                  limitText}));
    ASSERT_EQ(fake.uploads().size(), 1);
    EXPECT_EQ(fake.uploads().first().path(), QStringLiteral("/upload/notes.txt"));

    // Storage that answers 413 refuses the file for its size too.
    server.routePrefix("PUT", QStringLiteral("/upload/"), FakeResponse::text(413));
    const CreatedIssue refused = awaitTask(linear().createIssue(
        draft({}, {file(QStringLiteral("long.mp4"), "x")}), team, std::nullopt));
    EXPECT_EQ(refused.warnings, QStringList{limitText});
    EXPECT_EQ(sentInput().value(QStringLiteral("description")).toString(),
              QStringLiteral("## Summary\nSave fails."));
}

TEST_F(LinearIssueTest, OtherUploadFailuresStopTheFilingBeforeAnIssueExists)
{
    const TrackerAttachment exact =
        file(QStringLiteral("exact.mp4"), {}, LinearTracker::uploadLimit);
    const struct
    {
        FakeResponse upload;
        FakeResponse put;
        TrackerError::Kind kind;
        QString description;
    } cases[] = {
        {FakeResponse::json(200, R"({"errors":[{"message":"File too big"}]})"),
         FakeResponse::text(200), TrackerError::Kind::validation, QStringLiteral("File too big")},
        {FakeResponse::json(200, R"({"data":{"fileUpload":{"success":false}}})"),
         FakeResponse::text(200), TrackerError::Kind::invalidResponse,
         QStringLiteral("Unexpected response from the tracker: Linear didn't provide an upload "
                        "URL for exact.mp4")},
        {LinearFake::uploadAnswer(QStringLiteral("not a url"), QStringLiteral("a")),
         FakeResponse::text(200), TrackerError::Kind::invalidResponse, QString()},
        {LinearFake::uploadAnswer(fake.uploadURL(QStringLiteral("exact.mp4")), QStringLiteral("a")),
         FakeResponse::text(503, "busy"), TrackerError::Kind::unexpected,
         QStringLiteral("The tracker answered HTTP 503: busy")},
    };
    for (const auto &c : cases) {
        fake.answer(QStringLiteral("fileUpload"), c.upload);
        server.routePrefix("PUT", QStringLiteral("/upload/"), c.put);
        const auto error =
            failureOf<TrackerError>(linear().createIssue(draft({}, {exact}), team, std::nullopt));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        if (!c.description.isEmpty()) {
            EXPECT_EQ(error->description(), c.description);
        }
    }
    for (const RecordedRequest &request : fake.documents())
        EXPECT_FALSE(LinearFake::query(request).contains(QLatin1String("issueCreate")));
}

TEST_F(LinearIssueTest, AnUnconfirmedIssueFails)
{
    for (const QByteArray &reply :
         {QByteArray(R"({"data":{"issueCreate":{"success":true}}})"),
          QByteArray(R"({"data":{"issueCreate":{"success":false,"issue":{"id":"i",
              "identifier":"WEB-1","url":"https://linear.app/i"}}}})"),
          QByteArray(R"({"data":{"issueCreate":{"success":true,"issue":{"id":"i",
              "identifier":"WEB-1","url":"no address"}}}})")}) {
        fake.answer(QStringLiteral("issueCreate"), FakeResponse::json(200, reply));
        const auto error =
            failureOf<TrackerError>(linear().createIssue(draft(), team, std::nullopt));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), QStringLiteral("Unexpected response from the tracker: "
                                                       "Linear did not confirm the issue was "
                                                       "created"));
    }
}

TEST_F(LinearIssueTest, VideosThatCannotBeAttachedBecomeWarnings)
{
    answerUploads();
    server.route(
        [](const RecordedRequest &request) {
            return LinearFake::query(request).contains(QLatin1String("attachmentCreate"));
        },
        [](const RecordedRequest &request) {
            const QString title = LinearFake::variables(request)
                                      .value(QStringLiteral("input"))
                                      .toObject()
                                      .value(QStringLiteral("title"))
                                      .toString();
            if (title == QLatin1String("a.mp4"))
                return FakeResponse::json(200,
                                          R"({"data":{"attachmentCreate":{"success":false}}})");
            return FakeResponse::json(200, R"({"errors":[{"message":"Invalid url"}]})");
        });
    const CreatedIssue created = awaitTask(linear().createIssue(
        draft({QStringLiteral("Missing")},
              {file(QStringLiteral("a.mp4"), "a"), file(QStringLiteral("b.png"), "b"),
               file(QStringLiteral("c.mov"), "c")}),
        team, std::nullopt));
    EXPECT_EQ(created.identifier, QStringLiteral("WEB-42"));
    EXPECT_EQ(created.warnings,
              (QStringList{
                  QStringLiteral("Linear has no label called “Missing” in Web, so it wasn't "
                                 "applied."),
                  QStringLiteral("a.mp4 is linked in the description but couldn't be added as an "
                                 "attachment."),
                  QStringLiteral("c.mov is linked in the description but couldn't be added as an "
                                 "attachment: Invalid url"),
              }));
}

// Once the issue exists it is returned, also when adding its videos is
// cancelled: filing again would make a second one.
TEST_F(LinearIssueTest, ACancelledAttachmentPhaseStillReturnsTheIssue)
{
    answerUploads();
    const CancellationToken cancellation;
    server.route(
        [](const RecordedRequest &request) {
            return LinearFake::query(request).contains(QLatin1String("attachmentCreate"));
        },
        [cancellation](const RecordedRequest &) {
            cancellation.cancel();
            return FakeResponse::json(200, R"({"data":{"attachmentCreate":{"success":true}}})")
                .slowly(2s, 0ms);
        });
    const CreatedIssue created =
        awaitTask(linear(cancellation)
                      .createIssue(draft({}, {file(QStringLiteral("a.mp4"), "a"),
                                              file(QStringLiteral("b.mp4"), "b")}),
                                   team, std::nullopt));
    EXPECT_EQ(created.identifier, QStringLiteral("WEB-42"));
    EXPECT_EQ(created.warnings,
              QStringList{QStringLiteral("Filing was cancelled, so a.mp4, b.mp4 weren't added as "
                                         "attachments; the description links them.")});
}

} // namespace
