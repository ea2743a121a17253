#include "capture/SpeechIntent.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace tollix::SpeechIntentClassifier {

namespace {

constexpr std::array explicitPhrases{
    "here is a bug", "here's a bug", "this is a bug", "found a bug", "look here",
    "note this",     "mark this",    "important",     "this should", "this needs",
};

constexpr std::array bugPhrases{
    "bug",       "broken",          "doesn't work", "does not work", "not working", "error",
    "crash",     "fails",           "failing",      "wrong",         "issue",       "problem",
    "glitch",    "should be but",   "isn't",        "won't",         "can't",       "should not",
    "shouldn't", "unexpected",      "freezes",      "hangs",         "blank",       "empty",
    "missing",   "nothing happens", "stuck",        "too slow",      "so slow",     "very slow",
    "slow",      "laggy",           "lags",         "takes forever", "flickers",    "jumps",
};

constexpr std::array improvementPhrases{
    "should be",      "align",     "aligned",      "alignment",      "too small",
    "too big",        "too close", "too bright",   "too dark",       "too light",
    "hard to see",    "can't see", "cannot see",   "nobody can see", "barely visible",
    "illegible",      "readable",  "spacing",      "padding",        "margin",
    "color",          "contrast",  "hard to read", "confusing",      "unclear",
    "move this",      "rename",    "wording",      "typo",           "better if",
    "would be nicer", "cleaner",   "polish",       "inconsistent",   "not centered",
    "off center",     "overlap",   "looks weird",  "weird",          "strange",
};

constexpr std::array featurePhrases{
    "we need",    "i need",      "add a",       "add an",     "it would be nice", "would be great",
    "feature",    "new feature", "should have", "could have", "ability to",       "let users",
    "let people", "allow",       "support for", "wish",       "request",          "idea",
    "what if",    "implement",   "build a",     "create a",
};

constexpr std::array chatterPhrases{
    "okay",         "ok",         "so",          "now",        "let me see", "hmm",
    "um",           "uh",         "right",       "yeah",       "let's see",  "alright",
    "next",         "click here", "i click",     "i'll click", "going to",   "let me try",
    "let me",       "let's",      "i'm going",   "i am going", "i'll",       "i will",
    "i'm clicking", "i open",     "i'm opening", "i go",       "i press",    "i type",
    "i scroll",     "now i",
};

// First match wins, so the order of both lists matters.
constexpr std::array fillerWords{
    "okay", "ok", "so", "now", "right", "yeah", "alright", "um", "uh", "hmm", "well", "and", "also",
};
constexpr std::array fillerSeparators{' ', ',', '.', '!', '?'};

QString trimmedOfPunctuation(const QString &text)
{
    static const QString punctuation = QStringLiteral(" ,.!?;:");
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto strip = [&](QChar c) { return c.isSpace() || punctuation.contains(c); };
    while (begin < end && strip(text.at(begin)))
        ++begin;
    while (end > begin && strip(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The filler at the start of lower, or none.
const char *leadingFiller(const QString &lower)
{
    for (const char *filler : fillerWords) {
        const QString word = QString::fromLatin1(filler);
        if (lower == word)
            return filler;
        if (!lower.startsWith(word) || lower.size() <= word.size())
            continue;
        const QChar next = lower.at(word.size());
        if (std::find(fillerSeparators.begin(), fillerSeparators.end(), next) !=
            fillerSeparators.end())
            return filler;
    }
    return nullptr;
}

template<std::size_t N>
int countContained(const QString &text, const std::array<const char *, N> &phrases)
{
    return int(std::count_if(phrases.begin(), phrases.end(), [&](const char *phrase) {
        return text.contains(QLatin1String(phrase));
    }));
}

int wordCount(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool letter = c.isLetter();
        if (letter && !inWord)
            ++words;
        inWord = letter;
    }
    return words;
}

} // namespace

QString normalized(const QString &text)
{
    QString s = text.trimmed();
    while (const char *filler = leadingFiller(s.toLower()))
        s = trimmedOfPunctuation(s.mid(qsizetype(qstrlen(filler))));
    return s;
}

bool isChatter(const QString &text)
{
    const QString t = normalized(text).toLower();
    return std::any_of(chatterPhrases.begin(), chatterPhrases.end(), [&](const char *phrase) {
        const QLatin1String p(phrase);
        return t == p || t.startsWith(QString(p) + QLatin1Char(' '));
    });
}

SpeechIntentResult classify(const QString &text)
{
    const QString t = normalized(text).toLower();
    const int words = wordCount(t);
    const bool explicitMark = countContained(t, explicitPhrases) > 0;
    const int b = countContained(t, bugPhrases);
    const int i = countContained(t, improvementPhrases);
    const int f = countContained(t, featurePhrases);

    if (!explicitMark) {
        if (isChatter(text))
            return {SpeechIntent::chatter, 0.2};
        if (b == 0 && i == 0 && f == 0)
            return words < 3 ? SpeechIntentResult{SpeechIntent::chatter, 0.2}
                             : SpeechIntentResult{SpeechIntent::improvement, 0.35};
    }

    SpeechIntent intent = b >= f ? SpeechIntent::bug : SpeechIntent::feature;
    if (std::max(b, f) < i)
        intent = SpeechIntent::improvement;
    const int total = std::max(b + i + f, 1);
    double confidence = double(std::max({b, f, i})) / total * 0.4 + 0.5;
    if (explicitMark)
        confidence += 0.15;
    return {intent, std::min(confidence, 0.95)};
}

} // namespace tollix::SpeechIntentClassifier
