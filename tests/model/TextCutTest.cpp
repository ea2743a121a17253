#include "model/TextCut.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace Qt::StringLiterals;

namespace {

struct Case
{
    const char *name;
    QString text;
    // The text's characters as a person counts them.
    QStringList characters;
};

QList<Case> clusterCases()
{
    return {
        {"plain letters", u"abc"_s, {u"a"_s, u"b"_s, u"c"_s}},
        // A Thai letter carries its vowel and tone marks; SARA AM joins the
        // letter before it.
        {"Thai",
         u"\u0e01\u0e35\u0e48\u0e24\u0e48\u0e01\u0e33\u0e48x"_s,
         {u"\u0e01\u0e35\u0e48"_s, u"\u0e24\u0e48"_s, u"\u0e01\u0e33\u0e48"_s, u"x"_s}},
        {"flag after an emoji",
         u"\U0001F600\U0001F1E9\U0001F1EA!"_s,
         {u"\U0001F600"_s, u"\U0001F1E9\U0001F1EA"_s, u"!"_s}},
        {"two flags",
         u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"_s,
         {u"\U0001F1E9\U0001F1EA"_s, u"\U0001F1EB\U0001F1F7"_s}},
        {"family joined by zero-width joiners",
         u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466a"_s,
         {u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_s, u"a"_s}},
        {"skin tone", u"\U0001F44D\U0001F3FD."_s, {u"\U0001F44D\U0001F3FD"_s, u"."_s}},
        {"combining marks", u"e\u0301{\u0301}"_s, {u"e\u0301"_s, u"{\u0301"_s, u"}"_s}},
        {"Hangul jamo", u"\u1100\u1161\u11A8\u1100"_s, {u"\u1100\u1161\u11A8"_s, u"\u1100"_s}},
        {"line end", u"\r\n\n"_s, {u"\r\n"_s, u"\n"_s}},
        {"empty", QString(), {}},
    };
}

} // namespace

TEST(TextCut, CountsAndCutsUserPerceivedCharacters)
{
    for (const Case &c : clusterCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(characterCount(c.text), c.characters.size());
        QStringList seen;
        for (const QStringView character : characters(c.text))
            seen.append(character.toString());
        EXPECT_EQ(seen, c.characters);
        for (qsizetype k = 0; k <= c.characters.size() + 1; ++k)
            EXPECT_EQ(leadingCharacters(c.text, k), c.characters.mid(0, k).join(QString()))
                << "first " << k;
    }
}

TEST(TextCut, ACutNeverEndsInHalfASurrogatePair)
{
    // Flags, emoji and letters outside the Basic Multilingual Plane, mixed
    // with plain letters so that cuts land at every offset.
    const QString text =
        u"a\U0001F600\U0001F1E9\U0001F1EAb\U00010428\U0001F468\u200D\U0001F469c"_s.repeated(7);
    const qsizetype count = characterCount(text);
    EXPECT_EQ(leadingCharacters(text, count), text);
    for (qsizetype keep = 0; keep < count; ++keep) {
        const QString cut = leadingCharacters(text, keep);
        ASSERT_TRUE(text.startsWith(cut));
        EXPECT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate()) << "first " << keep;
        const QString shortened = cutText(text, keep + 1, keep);
        EXPECT_EQ(shortened, cut + u"…"_s) << "first " << keep;
    }
}

TEST(TextCut, CutTextKeepsTextsBelowTheLimit)
{
    const QString flags = u"\U0001F1E9\U0001F1EA"_s;
    EXPECT_EQ(cutText(flags.repeated(160), 161, 157), flags.repeated(160));
    EXPECT_EQ(cutText(flags.repeated(161), 161, 157), flags.repeated(157) + u"…"_s);
    EXPECT_EQ(cutText(QString(), 1, 0), QString());
}

TEST(TextCut, FirstCharacterUpperCase)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {u"severe"_s, u"Severe"_s},
        {u"e\u0301te\u0301"_s, u"E\u0301te\u0301"_s},
        {u"\U00010428x"_s, u"\U00010400x"_s},
        {u"\u00dfe"_s, u"SSe"_s},
        {u"1a"_s, u"1a"_s},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withFirstCharacterUpper(c.text), c.expected) << c.text.toStdString();
}
