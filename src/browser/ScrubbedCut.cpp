#include "browser/ScrubbedCut.h"

#include "model/SensitiveText.h"
#include "model/TextCut.h"

namespace tollix {

QString scrubbedCut(const QString &text, qsizetype limit)
{
    return leadingCharacters(SensitiveText::scrub(leadingCharacters(text, limit + scrubMargin)),
                             limit);
}

std::optional<QString> scrubbedCut(const std::optional<QString> &text, qsizetype limit)
{
    if (!text)
        return std::nullopt;
    return scrubbedCut(*text, limit);
}

} // namespace tollix
