#include "trackers/model/TrackerError.h"
#include "trackers/model/TrackerHTTP.h"

#include <QLocale>
#include <QTimeZone>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tollix;

namespace {

TEST(TrackerError, Descriptions)
{
    const QString revoked = QStringLiteral(
        "The tracker no longer accepts Tollix's connection. It may have been revoked or "
        "expired — connect the tracker again under Issues.");
    const QString thousand = QString(1000, u'x');
    const struct
    {
        TrackerError error;
        QString text;
    } cases[] = {
        {TrackerError::notConfigured(QStringLiteral("Connect GitLab under Issues.")),
         QStringLiteral("Connect GitLab under Issues.")},
        {TrackerError::forbidden(QString()),
         QStringLiteral("The token doesn't have permission for this.")},
        {TrackerError::forbidden(QStringLiteral("read only")),
         QStringLiteral("The token doesn't have permission for this. (read only)")},
        {TrackerError::notFound(),
         QStringLiteral("Not found — it may not exist, or this token can't see it.")},
        {TrackerError::notFound(QStringLiteral("404 Project Not Found")),
         QStringLiteral("Not found — it may not exist, or this token can't see it. (404 Project "
                        "Not Found)")},
        {TrackerError::rateLimited(45.2),
         QStringLiteral("The tracker is rate-limiting requests. Try again in 46 seconds.")},
        {TrackerError::rateLimited(89),
         QStringLiteral("The tracker is rate-limiting requests. Try again in 89 seconds.")},
        {TrackerError::rateLimited(89.5),
         QStringLiteral("The tracker is rate-limiting requests. Try again in 2 minutes.")},
        {TrackerError::rateLimited(0.4),
         QStringLiteral("The tracker is rate-limiting requests. Try again in 1 seconds.")},
        {TrackerError::rateLimited(std::nullopt),
         QStringLiteral("The tracker is rate-limiting requests. Try again in a minute.")},
        {TrackerError::rateLimited(0),
         QStringLiteral("The tracker is rate-limiting requests. Try again in a minute.")},
        {TrackerError::rateLimited(std::numeric_limits<double>::infinity()),
         QStringLiteral("The tracker is rate-limiting requests. Try again in a minute.")},
        {TrackerError::attachmentTooLarge(QStringLiteral("clip.mp4"), std::nullopt),
         QStringLiteral("clip.mp4 is larger than the tracker accepts.")},
        {TrackerError::attachmentTooLarge(QStringLiteral("clip.mp4"), 104'857'600),
         QStringLiteral("clip.mp4 is larger than the tracker's ") +
             QLocale().formattedDataSize(104'857'600, 1, QLocale::DataSizeSIFormat) +
             QStringLiteral(" upload limit.")},
        {TrackerError::validation({}), QStringLiteral("The tracker rejected the issue.")},
        {TrackerError::validation(
             {QStringLiteral("title can't be blank"), QStringLiteral("labels is invalid")}),
         QStringLiteral("title can't be blank\nlabels is invalid")},
        {TrackerError::transport(NetworkError(QNetworkReply::ConnectionRefusedError,
                                              QStringLiteral("Connection refused"))),
         QStringLiteral("Couldn't reach the tracker: Connection refused")},
        {TrackerError::invalidResponse(QStringLiteral("not an HTTP response")),
         QStringLiteral("Unexpected response from the tracker: not an HTTP response")},
        {TrackerError::unexpected(502, QStringLiteral("\n\n\r\n")),
         QStringLiteral("The tracker answered HTTP 502.")},
        {TrackerError::unexpected(500, QStringLiteral("  ") + thousand),
         QStringLiteral("The tracker answered HTTP 500: ") + QString(300, u'x')},
        {TrackerError::unauthorized(), revoked},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(testCase.error.description(), testCase.text);
        EXPECT_STREQ(testCase.error.what(), testCase.text.toUtf8().constData());
    }
}

HttpResponse withRetryAfter(const QByteArray &value)
{
    HttpResponse response;
    response.statusCode = 429;
    response.headers = {{"retry-after", value}};
    return response;
}

TEST(TrackerHTTPRetryAfter, ReadsSecondsOrAnHTTPDate)
{
    const QDateTime now(QDate(2025, 3, 4), QTime(10, 0, 0), QTimeZone::utc());
    const struct
    {
        QByteArray header;
        std::optional<double> seconds;
    } cases[] = {
        {"120", 120},
        {"  30\t", 30},
        {"-5", 0},
        {"1.5", 1.5},
        {"2e1", 20},
        {"Tue, 04 Mar 2025 10:00:10 GMT", 10},
        {"Tue, 04 Mar 2025 09:59:00 GMT", 0},
        {"soon", std::nullopt},
        {"", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(TrackerHTTP::retryAfter(withRetryAfter(testCase.header), now), testCase.seconds)
            << testCase.header.toStdString();
    EXPECT_EQ(TrackerHTTP::retryAfter(HttpResponse(), now), std::nullopt);
}

TEST(TrackerHTTPRetryAfter, DatesCountFromNow)
{
    const QDateTime ahead = QDateTime::currentDateTimeUtc().addSecs(10);
    const QByteArray header =
        QLocale::c().toString(ahead, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
    const std::optional<double> seconds = TrackerHTTP::retryAfter(withRetryAfter(header));
    ASSERT_TRUE(seconds);
    EXPECT_GT(*seconds, 0);
    EXPECT_LE(*seconds, 10);
}

} // namespace
