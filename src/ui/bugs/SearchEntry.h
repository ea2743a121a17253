#pragma once

#include "model/CaptureSummary.h"
#include "model/Project.h"
#include "model/SettingsTab.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

// One thing the search palette can find: a capture, a project or a fixed
// shortcut into the settings. A plain value; identified by id.
struct SearchEntry
{
    enum class Kind { capture, project, setting };

    // "capture.<UUID>", "project.<UUID>" (upper case) or a settings key
    // such as "setting.buffer".
    QString id;
    Kind kind = Kind::capture;
    // The result row's first line, and the text matched first.
    QString title;
    // The row's second line; may be empty.
    QString subtitle;
    // Further words the entry is found by; never shown.
    QStringList keywords;
    // Settings entries only: the tab that holds the setting.
    std::optional<SettingsTab> openTab;
    // Captures and projects only.
    std::optional<QUuid> recordID;

    bool operator==(const SearchEntry &) const = default;

    // One entry per capture, then per project, in the order given, then the
    // settings entries. projectName gives a capture's project's name, or an
    // empty text.
    static QList<SearchEntry>
    buildIndex(const QList<CaptureSummary> &captures, const QList<Project> &projects,
               const std::function<QString(const CaptureSummary &)> &projectName);
    static SearchEntry fromCapture(const CaptureSummary &capture, const QString &projectName);
    static SearchEntry fromProject(const Project &project);
    // The seventeen shortcuts into the settings, made once.
    static const QList<SearchEntry> &settingsEntries();

    // Lower case without accents, every run of other characters than
    // letters and digits one space, no space at either end.
    static QString fold(const QString &text);
    // The entry's texts as a query is compared with them.
    struct FoldedText
    {
        QString title;
        QString subtitle;
        // Every keyword, folded, one space between them.
        QString keywords;
    };
    static FoldedText foldedText(const SearchEntry &entry);
    // The entry's points for the folded query words; none when one word is
    // found nowhere in it.
    static std::optional<qint64> score(const SearchEntry &entry, const QStringList &words);
    // The points before the length penalty, from the folded texts.
    static std::optional<qint64> wordPoints(const FoldedText &text, const QStringList &words);
    // What a folded title's length takes off its entry's points.
    static qint64 lengthPenalty(const QString &foldedTitle);
    // The best limit entries for a typed query, best first; ties by title
    // in natural order, then in index order. An empty query finds nothing.
    static QList<SearchEntry> search(const QString &query, const QList<SearchEntry> &index,
                                     int limit);
};

} // namespace tollix
