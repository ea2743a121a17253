#include "ai/AIProviderError.h"
#include "AiTestPrinting.h"
#include "ai/AIProvider.h"
#include "ai/BugAnalysisContext.h"

#include <gtest/gtest.h>

using namespace tollix;

TEST(AIProviderError, DescriptionsNameTheCase)
{
    const struct
    {
        AIProviderError error;
        const char *description;
    } cases[] = {
        {AIProviderError::missingCredentials(QStringLiteral("Add an OpenAI API key in Settings.")),
         "Add an OpenAI API key in Settings."},
        {AIProviderError::http(401, QStringLiteral("bad key")), "HTTP 401: bad key"},
        {AIProviderError::invalidResponse(QStringLiteral("no JSON")),
         "Unexpected response: no JSON"},
        {AIProviderError::modelRefused(QStringLiteral("policy")), "The model declined: policy"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.error.description(), QString::fromUtf8(c.description));
        EXPECT_STREQ(c.error.what(), c.description);
    }
    EXPECT_EQ(AIProviderError::http(401, QStringLiteral("x")).statusCode(), 401);
}

TEST(AnalysisRecords, KnownReportsDifferingInTheirIssueAreNotEqual)
{
    KnownReport filed{QStringLiteral("R1"), QUuid::createUuid(), QStringLiteral("Crash"),
                      QStringLiteral("It crashes"), QStringLiteral("#12")};
    KnownReport unfiled = filed;
    unfiled.issue.reset();
    EXPECT_NE(filed, unfiled);
    EXPECT_EQ(AnnotatedFrame::fileNameFor(
                  QUuid(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"))),
              QStringLiteral("annotation-0F1E2D3C.jpg"));
}
