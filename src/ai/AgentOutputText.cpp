#include "ai/AgentOutputText.h"

#include <QRegularExpression>

namespace tollix::AgentOutputText {

namespace {

bool isBlank(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

} // namespace

QString withoutAnsiSequences(const QString &text)
{
    static const QRegularExpression sequence(QStringLiteral("\\x{1B}\\[[0-9;]*[A-Za-z]"));
    QString stripped = text;
    stripped.remove(sequence);
    return stripped;
}

QString trimmedBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QStringList trimmedLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = trimmedBlanks(line);
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

} // namespace tollix::AgentOutputText
