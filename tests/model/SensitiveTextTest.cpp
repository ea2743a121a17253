#include "model/SensitiveText.h"
#include "model/RegexReplace.h"

#include <gtest/gtest.h>

using namespace tollix;

TEST(SensitiveText, ScrubsCredentialsInOrder)
{
    const struct
    {
        const char *input;
        const char *expected;
    } cases[] = {
        // The bearer rule takes the credential, then the unquoted-value rule
        // takes "Bearer" as the value after "Authorization:".
        {"Authorization: Bearer abcdefghijklm", "Authorization: «redacted» «redacted»"},
        {"Bearer abcdefghijklm", "Bearer «redacted»"},
        {"Bearer abcdefg", "Bearer abcdefg"},
        {"id eyJhbGciOiJIUzI1NiJ9x end", "id «redacted-jwt» end"},
        {"id EYJHBGCIOIJIUZI1NIJ9X end", "id EYJHBGCIOIJIUZI1NIJ9X end"},
        {"password=\"hunter2\"", "password=\"«redacted»\""},
        {R"({"api_key": "sk-12345"})", R"({"api_key": "«redacted»"})"},
        {"card-number: '4111 1111'", "card-number: '«redacted»'"},
        {"token=abc", "token=abc"},
        {"token=abcd", "token=«redacted»"},
        {"TOKEN = abcd, next", "TOKEN = «redacted», next"},
        {"https://x.test/cb?code=12345&state=ok", "https://x.test/cb?code=«redacted»&state=ok"},
        {"https://x.test/?sig=abc&x=1", "https://x.test/?sig=abc&x=1"},
        {"nothing sensitive here", "nothing sensitive here"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SensitiveText::scrub(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;
}

TEST(SensitiveText, AbsentAndEmptyTextsStayAsTheyAre)
{
    EXPECT_EQ(SensitiveText::scrub(std::optional<QString>()), std::nullopt);
    EXPECT_EQ(SensitiveText::scrub(std::optional<QString>(QString())), QString());
    EXPECT_EQ(SensitiveText::scrub(QString()), QString());
    EXPECT_EQ(SensitiveText::patterns().size(), 5);
}

TEST(RegexReplace, ExpandsDollarTemplates)
{
    const QRegularExpression pattern(QStringLiteral("(a)(x)?(b)"));
    EXPECT_EQ(replaceAll(QStringLiteral("-ab-ab-"), pattern, QStringLiteral("[$3$2$1]")),
              QStringLiteral("-[ba]-[ba]-"));
    EXPECT_EQ(replaceAll(QStringLiteral("ab"), pattern, QStringLiteral("\\$1 $0 \\\\")),
              QStringLiteral("$1 ab \\"));
    EXPECT_EQ(replaceAll(QStringLiteral("none"), pattern, QStringLiteral("$1")),
              QStringLiteral("none"));
}
