#include "model/SensitiveText.h"
#include "model/IcuRegex.h"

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
        // Names match with full case folding: "ß" is "ss", "ſ" is "s".
        {"paßword=abcdef", "paßword=«redacted»"},
        {"PAẞWORD: 'abc'", "PAẞWORD: '«redacted»'"},
        {"ſecret=abcdef", "ſecret=«redacted»"},
        {"x?ACCESS-TOKEN=abcd&y=1", "x?ACCESS-TOKEN=«redacted»&y=1"},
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
}

TEST(SensitiveText, EachRuleMasksItsSampleCredential)
{
    // One sample per rule, in rule order, that only this rule masks.
    const struct
    {
        const char *sample;
        const char *masked;
    } samples[] = {
        {"BEARER\tabcdefgh", "BEARER\t«redacted»"},
        {"x eyJabcdefghijklmno y", "x «redacted-jwt» y"},
        {"Session-ID: \"a b\"", "Session-ID: \"«redacted»\""},
        {"cvv=1234", "cvv=«redacted»"},
        {"/cb?Signature=abcd", "/cb?Signature=«redacted»"},
    };
    const QList<SensitiveText::Rule> &rules = SensitiveText::patterns();
    ASSERT_EQ(rules.size(), qsizetype(std::size(samples)));
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const QString sample = QString::fromUtf8(samples[i].sample);
        EXPECT_EQ(rules[i].pattern.replaceAll(sample, rules[i].replacement),
                  QString::fromUtf8(samples[i].masked))
            << samples[i].sample;
        EXPECT_EQ(SensitiveText::scrub(sample), QString::fromUtf8(samples[i].masked))
            << samples[i].sample;
    }
}

TEST(IcuRegex, ExpandsDollarTemplates)
{
    const IcuRegex pattern(QStringLiteral("(a)(x)?(b)"));
    EXPECT_EQ(pattern.captureCount(), 3);
    EXPECT_EQ(pattern.replaceAll(QStringLiteral("-ab-ab-"), QStringLiteral("[$3$2$1]")),
              QStringLiteral("-[ba]-[ba]-"));
    EXPECT_EQ(pattern.replaceAll(QStringLiteral("ab"), QStringLiteral("\\$1 $0 \\\\")),
              QStringLiteral("$1 ab \\"));
    EXPECT_EQ(pattern.replaceAll(QStringLiteral("none"), QStringLiteral("$1")),
              QStringLiteral("none"));
    // A template that names a missing group replaces nothing.
    EXPECT_EQ(pattern.replaceAll(QStringLiteral("ab"), QStringLiteral("$7")), QStringLiteral("ab"));
}

TEST(IcuRegex, MeansWhatIcuMeans)
{
    const struct
    {
        const char *pattern;
        const char *text;
        const char *replaced;
    } cases[] = {
        // Full case folding: one character may match two.
        {"(?i)strasse", "Straße", "#"},
        {"(?i)ß", "STRASSE", "STRA#E"},
        // A word boundary looks past combining marks and format characters.
        {"\\b\\d+\\b", "e\u0301123 x 45", "e\u0301123 x #"},
        {"\\b\\d+\\b", "ab\u200b12", "ab\u200b12"},
        // Text outside the Basic Multilingual Plane counts as one character.
        {"^.$", "\U0001F600", "#"},
        {"[^a]", "\U0001F600", "#"},
    };
    for (const auto &c : cases) {
        const IcuRegex pattern(QString::fromUtf8(c.pattern));
        ASSERT_TRUE(pattern.isValid()) << c.pattern;
        EXPECT_EQ(pattern.replaceAll(QString::fromUtf8(c.text), QStringLiteral("#")),
                  QString::fromUtf8(c.replaced))
            << c.pattern << " on " << c.text;
    }
}

TEST(IcuRegex, APatternThatDoesNotCompileReplacesNothing)
{
    const IcuRegex pattern(QStringLiteral("(unclosed"));
    EXPECT_FALSE(pattern.isValid());
    EXPECT_EQ(pattern.replaceAll(QStringLiteral("(unclosed"), QStringLiteral("x")),
              QStringLiteral("(unclosed"));
}
