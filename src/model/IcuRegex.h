#pragma once

#include <QString>

#include <unicode/uversion.h>

#include <memory>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace tollix {

// A regular expression compiled by ICU, used where a rule is written in ICU's
// syntax and must keep ICU's meaning: full case folding under "(?i)" (so
// "PASS" also finds "paß"), "\b" that looks past combining and format
// characters, Unicode "\s" and "\d". Copies share one compiled pattern,
// which ICU allows to be used from many threads at once.
class IcuRegex
{
public:
    // Compiles pattern with no options; when it does not compile, the value
    // is invalid and replaces nothing.
    explicit IcuRegex(const QString &pattern);

    bool isValid() const { return m_pattern != nullptr; }
    // The number of capture groups; 0 when invalid.
    int captureCount() const { return m_captureCount; }

    // text with every match replaced by replacement, a template in which "$0"
    // to "$9" stand for the match and its capture groups (a group that took no
    // part gives the empty text) and a backslash makes the next character
    // literal. The search runs over the whole text and never sees its own
    // replacements. text comes back unchanged when nothing matches, when the
    // pattern is invalid or when the template names a group it does not have.
    QString replaceAll(const QString &text, const QString &replacement) const;

private:
    std::shared_ptr<const icu::RegexPattern> m_pattern;
    int m_captureCount = 0;
};

} // namespace tollix
