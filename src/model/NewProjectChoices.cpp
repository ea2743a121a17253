#include "model/NewProjectChoices.h"

#include "model/TextCut.h"

#include <QRegularExpression>
#include <QUrl>

namespace tollix {

namespace {

const QString separator = QStringLiteral(" · ");

// Trims white space at both ends but keeps line breaks.
QString trimmedKeepingLineBreaks(const QString &text)
{
    return trimmedWhere(text, [](QChar c) {
        return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) &&
               c != QChar(0x2029) && c != QChar(0x0B) && c != QChar(0x0C) && c != QChar(0x85);
    });
}

QString pageText(const QString &urlText)
{
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return urlText;
    QString text = url.host();
    if (url.port() != -1)
        text += u':' + QString::number(url.port());
    const QString path = url.path();
    if (path != u"/")
        text += path;
    return text;
}

void applyIssueChoices(const NewProjectChoices &choices, Project &project)
{
    project.issueProvider = choices.issueProvider;
    if (!choices.issueProvider)
        return;
    if (*choices.issueProvider == IssueProvider::github) {
        project.issueRepository = trimmedKeepingLineBreaks(choices.githubRepository);
        return;
    }
    const QString key = toText(*choices.issueProvider);
    if (choices.trackerDefault)
        project.trackerDefaults.insert(key, *choices.trackerDefault);
    else
        project.trackerDefaults.remove(key);
}

void applyLocalChoices(const NewProjectChoices &choices, Project &project)
{
    if (choices.useShell)
        project.fixTarget = FixTarget::shell();
    else if (choices.localAgentID)
        project.fixTarget = FixTarget::local(*choices.localAgentID);
    else
        project.fixTarget.reset();
    project.workingDirectory = choices.folder;
    project.shellCommand = choices.useShell ? choices.shellCommand : QString();
}

} // namespace

QString menuLabel(AmpOrbSize size)
{
    static const QString names[] = {
        QStringLiteral("Tiny"),  QStringLiteral("Small"),    QStringLiteral("Medium"),
        QStringLiteral("Large"), QStringLiteral("XX Large"), QStringLiteral("3X Large"),
    };
    return names[static_cast<int>(size)] + separator + toText(size);
}

void NewProjectChoices::apply(Project &project) const
{
    project.defaultAction =
        mode == NewProjectMode::issue ? CaptureAction::issue : CaptureAction::fix;
    project.sourceKey = source ? source->key : QString();
    project.sourceDescription = source ? source->label : QString();

    switch (mode) {
    case NewProjectMode::issue:
        applyIssueChoices(*this, project);
        break;
    case NewProjectMode::cloud:
        project.fixTarget = FixTarget::ampOrbs();
        project.ampProject = trimmedKeepingLineBreaks(ampProject);
        project.ampOrbSize = toText(orbSize);
        break;
    case NewProjectMode::local:
        applyLocalChoices(*this, project);
        break;
    }
}

QString NewProjectChoices::joinedNonEmpty(const QStringList &texts)
{
    QStringList kept;
    for (const QString &text : texts) {
        if (!text.isEmpty())
            kept << text;
    }
    return kept.join(separator);
}

QList<RecordingSourceOption> RecordingSourceOption::fromBrowserTabs(const QList<BrowserTab> &tabs,
                                                                    const QString &browserName,
                                                                    const QString &browserBundleID)
{
    QList<RecordingSourceOption> options;
    for (const BrowserTab &tab : tabs) {
        if (tab.url.startsWith(QStringLiteral("devtools://")) ||
            tab.url.startsWith(QStringLiteral("chrome://")))
            continue;
        options.append({QStringLiteral("window:") + browserBundleID + u':' + tab.title,
                        browserName + separator + pageText(tab.url),
                        ProjectNaming::nameFromURL(tab.url)});
    }
    return options;
}

namespace ProjectNaming {

QString capitalizedWords(const QString &text)
{
    QString spaced = text;
    spaced.replace(u'-', u' ').replace(u'_', u' ');
    QStringList words = spaced.split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words)
        word = withFirstCharacterUpper(word);
    return words.join(u' ');
}

QString nameFromURL(const QString &urlText)
{
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QStringList components = url.path().split(u'/', Qt::SkipEmptyParts);
    if (!components.isEmpty())
        return capitalizedWords(components.last());

    QString host = url.host();
    if (host.startsWith(QStringLiteral("www.")))
        host = host.mid(4);
    const QStringList pieces = host.split(u'.', Qt::SkipEmptyParts);
    return capitalizedWords(pieces.isEmpty() ? host : pieces.first());
}

QString lastPathComponent(const QString &path)
{
    static const QRegularExpression slashes(QStringLiteral("[/\\\\]"));
    const QStringList pieces = path.split(slashes, Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

QString suggestedName(const QString &command)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList words = command.split(whitespace, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};

    QStringList pieces;
    for (const QString &piece : words.first().split(u'/', Qt::SkipEmptyParts)) {
        if (piece != u"." && piece != u".." && piece != u"~")
            pieces << piece;
    }
    if (pieces.isEmpty())
        return {};
    const QString first = pieces.first();
    if (pieces.size() > 1)
        return first;
    const qsizetype dot = first.lastIndexOf(u'.');
    return dot > 0 ? first.left(dot) : first;
}

} // namespace ProjectNaming

} // namespace tollix
