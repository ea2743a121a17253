#include "ui/bugs/SearchEntry.h"

#include "ui/bugs/SearchIndex.h"

#include "model/TextCut.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace tollix {

namespace {

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

SearchEntry setting(const char *id, const char *title, const char *subtitle,
                    std::initializer_list<const char *> keywords, SettingsTab tab)
{
    SearchEntry entry;
    entry.id = QString::fromLatin1(id);
    entry.kind = SearchEntry::Kind::setting;
    entry.title = QString::fromUtf8(title);
    entry.subtitle = QString::fromUtf8(subtitle);
    for (const char *keyword : keywords)
        entry.keywords.append(QString::fromUtf8(keyword));
    entry.openTab = tab;
    return entry;
}

QList<SearchEntry> makeSettingsEntries()
{
    using T = SettingsTab;
    return {
        setting("setting.buffer", "Rolling buffer", "Recording",
                {"minutes", "keep", "length", "how long", "history"}, T::recording),
        setting("setting.postroll", "Post-roll after marking", "Recording",
                {"after", "seconds", "delay"}, T::recording),
        setting("setting.quality", "Frame rate and resolution", "Recording",
                {"fps", "quality", "size", "resolution"}, T::recording),
        setting("setting.shortcut", "Global shortcut", "Recording",
                {"hotkey", "keyboard", "mark bug", "shortcut"}, T::recording),
        setting("setting.toolwheel", "Tool wheel", "Recording",
                {"markup", "pie", "draw", "annotate"}, T::recording),
        setting("setting.notch", "Notch review panel", "Recording", {"notch", "review", "panel"},
                T::recording),
        setting("setting.narration", "Talk to capture", "Recording",
                {"voice", "speech", "hands-free", "dictation", "narration"}, T::recording),
        setting("setting.browser", "Chrome console and network", "Recording",
                {"browser", "devtools", "cdp", "errors", "network"}, T::recording),
        setting("setting.muted", "Muted errors", "Recording",
                {"unmute", "hidden", "suggestions", "browser"}, T::recording),
        setting("setting.ai", "Analyze captures with", "AI",
                {"provider", "model", "agent", "openai", "gemini", "chatgpt"}, T::ai),
        setting("setting.autoanalyze", "Analyze captures automatically", "AI",
                {"auto", "analysis", "queue"}, T::ai),
        setting("setting.github", "GitHub issues", "Integrations",
                {"repository", "token", "labels", "issue"}, T::integrations),
        setting("setting.mcp", "MCP server", "Integrations",
                {"agent", "handoff", "port", "coding agent"}, T::integrations),
        setting("setting.privacy", "Input logging", "Privacy",
                {"keystrokes", "clicks", "typing", "accessibility"}, T::privacy),
        setting("setting.permissions", "Permissions", "Privacy",
                {"screen recording", "grant", "access", "input monitoring"}, T::privacy),
        setting("setting.storage", "Library size", "Privacy",
                {"storage", "disk", "space", "finder"}, T::privacy),
        setting("setting.updates", "Updates", "Privacy", {"version", "development builds", "check"},
                T::privacy),
    };
}

// Full case folding, so that a letter whose folded form is longer folds
// whole: "ß" to "ss", "ﬁ" to "fi", "İ" to "i" with a dot above (a mark of its
// own, dropped below with the other diacritics).
QString fullCaseFolded(const QString &text)
{
    const auto fold = [&text](QString &into) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            u_strFoldCase(reinterpret_cast<UChar *>(into.data()), int32_t(into.size()),
                          reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()),
                          U_FOLD_CASE_DEFAULT, &status);
        return std::pair{length, status};
    };
    QString folded(text.size(), Qt::Uninitialized);
    auto [length, status] = fold(folded);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        folded.resize(length);
        std::tie(length, status) = fold(folded);
    }
    if (U_FAILURE(status))
        return text.toCaseFolded();
    folded.resize(length);
    return folded;
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// Case folded, with the accents and other diacritic marks that
// decomposition splits off dropped. Marks that are no diacritics, such as
// the vowel signs of Indic scripts, stay with their letter.
QString foldCaseAndAccents(const QString &text)
{
    const QString decomposed = fullCaseFolded(text).normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const char32_t c : decomposed.toUcs4()) {
        if (!(isMark(c) && u_hasBinaryProperty(UChar32(c), UCHAR_DIACRITIC)))
            folded.append(QString::fromUcs4(&c, 1));
    }
    return folded.normalized(QString::NormalizationForm_C);
}

// The fold of a text in plain ASCII, the common case, without the round
// through ICU and UTF-32 that other texts take; none for other texts.
std::optional<QString> foldAscii(const QString &text)
{
    QString folded;
    folded.reserve(text.size());
    bool gap = false;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80)
            return std::nullopt;
        const bool lower = unit >= u'a' && unit <= u'z';
        const bool upper = unit >= u'A' && unit <= u'Z';
        if (!lower && !upper && !(unit >= u'0' && unit <= u'9')) {
            gap = true;
            continue;
        }
        if (gap && !folded.isEmpty())
            folded.append(QLatin1Char(' '));
        gap = false;
        folded.append(upper ? QChar(unit - u'A' + u'a') : c);
    }
    return folded;
}

} // namespace

SearchEntry SearchEntry::fromCapture(const CaptureSummary &capture, const QString &projectName)
{
    SearchEntry entry;
    entry.id = QStringLiteral("capture.") + uuidText(capture.id);
    entry.kind = Kind::capture;
    const QString comment = capture.comment.trimmed();
    const QString reportTitle = capture.report ? capture.report->title : QString();
    const QString displayTitle = capture.displayTitle();
    if (!comment.isEmpty())
        entry.title = comment;
    else if (!reportTitle.isEmpty())
        entry.title = reportTitle;
    else
        entry.title = displayTitle;
    entry.subtitle = projectName;
    for (const QString &keyword : {displayTitle, capture.status.word(), reportTitle, comment}) {
        if (!keyword.isEmpty())
            entry.keywords.append(keyword);
    }
    entry.recordID = capture.id;
    return entry;
}

SearchEntry SearchEntry::fromProject(const Project &project)
{
    SearchEntry entry;
    entry.id = QStringLiteral("project.") + uuidText(project.id);
    entry.kind = Kind::project;
    entry.title = project.name;
    entry.subtitle = project.sourceDescription;
    entry.keywords = {QStringLiteral("project")};
    if (!project.issueRepository.isEmpty())
        entry.keywords.append(project.issueRepository);
    entry.recordID = project.id;
    return entry;
}

const QList<SearchEntry> &SearchEntry::settingsEntries()
{
    static const QList<SearchEntry> entries = makeSettingsEntries();
    return entries;
}

QList<SearchEntry>
SearchEntry::buildIndex(const QList<CaptureSummary> &captures, const QList<Project> &projects,
                        const std::function<QString(const CaptureSummary &)> &projectName)
{
    QList<SearchEntry> index;
    index.reserve(captures.size() + projects.size() + settingsEntries().size());
    for (const CaptureSummary &capture : captures)
        index.append(fromCapture(capture, projectName ? projectName(capture) : QString()));
    for (const Project &project : projects)
        index.append(fromProject(project));
    index.append(settingsEntries());
    return index;
}

QString SearchEntry::fold(const QString &text)
{
    if (std::optional<QString> ascii = foldAscii(text))
        return *std::move(ascii);
    const QString folded = foldCaseAndAccents(text);
    QString spaced;
    spaced.reserve(folded.size());
    // By code point, so letters outside the basic plane count as letters;
    // a combining mark belongs to the letter before it, never splits a word.
    for (const char32_t c : folded.toUcs4()) {
        const bool inWord = !spaced.isEmpty() && spaced.back() != u' ';
        if (QChar::isLetterOrNumber(c) || (inWord && isMark(c)))
            spaced.append(QString::fromUcs4(&c, 1));
        else
            spaced.append(QLatin1Char(' '));
    }
    return spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

SearchEntry::FoldedText SearchEntry::foldedText(const SearchEntry &entry)
{
    const QString title = fold(entry.title);
    QStringList keywords;
    keywords.reserve(entry.keywords.size());
    for (const QString &keyword : entry.keywords) {
        // A word is looked for in the keywords only when the title lacks
        // it, and no word spans two keywords: a keyword that folds to the
        // title finds nothing more.
        QString folded = fold(keyword);
        if (folded != title)
            keywords.append(std::move(folded));
    }
    return {title, fold(entry.subtitle), keywords.join(QLatin1Char(' '))};
}

std::optional<qint64> SearchEntry::score(const SearchEntry &entry, const QStringList &words)
{
    const FoldedText text = foldedText(entry);
    const std::optional<qint64> points = wordPoints(text, words);
    if (!points)
        return std::nullopt;
    return *points - lengthPenalty(text.title);
}

std::optional<qint64> SearchEntry::wordPoints(const FoldedText &text, const QStringList &words)
{
    qint64 points = 0;
    for (const QString &word : words) {
        if (text.title.startsWith(word))
            points += 100;
        else if (text.title.contains(word))
            points += 60;
        else if (text.subtitle.contains(word))
            points += 30;
        else if (text.keywords.contains(word))
            points += 15;
        else
            return std::nullopt;
    }
    return points;
}

qint64 SearchEntry::lengthPenalty(const QString &foldedTitle)
{
    constexpr qint64 most = 8;
    // A folded title holds letters, digits and single spaces only: in
    // Latin-1 each of them is one character as a person counts them, and
    // no text has more such characters than code units.
    const bool oneUnitEach = std::all_of(foldedTitle.cbegin(), foldedTitle.cend(),
                                         [](QChar c) { return c.unicode() < 0x100; });
    const qsizetype units = foldedTitle.size();
    if (oneUnitEach || units < 10)
        return std::min<qint64>(units / 10, most);
    // Characters as a person counts them, not code units.
    return std::min<qint64>(characterCount(foldedTitle) / 10, most);
}

QList<SearchEntry> SearchEntry::search(const QString &query, const QList<SearchEntry> &index,
                                       int limit)
{
    return *SearchIndex(index).search(query, limit);
}

} // namespace tollix
