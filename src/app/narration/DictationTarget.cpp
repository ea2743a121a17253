#include "app/narration/DictationTarget.h"

namespace tollix {

QString DictationTarget::appendingHeardText(const QString &note, const QString &heard)
{
    const QString text = heard.trimmed();
    if (text.isEmpty())
        return note;
    if (note.isEmpty())
        return text;
    if (note.back().isSpace())
        return note + text;
    return note + QLatin1Char(' ') + text;
}

} // namespace tollix
