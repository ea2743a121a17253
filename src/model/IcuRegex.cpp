#include "model/IcuRegex.h"

#include <unicode/regex.h>

namespace tollix {

namespace {

// A read-only ICU view of a Qt text: both are UTF-16, so nothing is copied.
icu::UnicodeString view(const QString &text)
{
    return icu::UnicodeString(false, reinterpret_cast<const char16_t *>(text.utf16()),
                              int32_t(text.size()));
}

QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

IcuRegex::IcuRegex(const QString &pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(view(pattern), 0, where, status));
    if (U_FAILURE(status) || !compiled)
        return;
    const std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(status));
    if (U_FAILURE(status) || !matcher)
        return;
    m_captureCount = matcher->groupCount();
    m_pattern = std::move(compiled);
}

QString IcuRegex::replaceAll(const QString &text, const QString &replacement) const
{
    if (!m_pattern)
        return text;
    const icu::UnicodeString input = view(text);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return text;
    if (!matcher->find(status) || U_FAILURE(status))
        return text;
    matcher->reset();
    const icu::UnicodeString result = matcher->replaceAll(view(replacement), status);
    if (U_FAILURE(status))
        return text;
    return toQString(result);
}

} // namespace tollix
