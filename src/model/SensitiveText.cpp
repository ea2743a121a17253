#include "model/SensitiveText.h"

namespace tollix {

namespace {

struct RuleText
{
    const char16_t *pattern;
    const char16_t *replacement;
};

// The sensitive names differ between the quoted and the unquoted rule: only
// a quoted value is taken for a session id or a card number.
constexpr RuleText ruleTexts[] = {
    {uR"((?i)(bearer\s+)[A-Za-z0-9._\-]{8,})", u"$1«redacted»"},
    {uR"(eyJ[A-Za-z0-9._\-]{15,})", u"«redacted-jwt»"},
    {uR"((?i)(["']?(?:pass(?:word|wd)?|secret|token|authorization|api[_-]?key|access[_-]?token|refresh[_-]?token|client[_-]?secret|cookie|session[_-]?id|ssn|cvv|card[_-]?number)["']?\s*[:=]\s*["'])[^"']{1,}(["']))",
     u"$1«redacted»$2"},
    {uR"((?i)(["']?(?:pass(?:word|wd)?|secret|token|authorization|api[_-]?key|access[_-]?token|refresh[_-]?token|client[_-]?secret|cookie|ssn|cvv)["']?\s*[:=]\s*)([^"'&,}\s]{4,}))",
     u"$1«redacted»"},
    {uR"((?i)([?&](?:token|key|api[_-]?key|access[_-]?token|password|sig|signature|code)=)[^&\s]{4,})",
     u"$1«redacted»"},
};

QList<SensitiveText::Rule> compileRules()
{
    QList<SensitiveText::Rule> rules;
    for (const RuleText &text : ruleTexts) {
        const IcuRegex pattern(QString::fromUtf16(text.pattern));
        if (pattern.isValid())
            rules.append({pattern, QString::fromUtf16(text.replacement)});
    }
    return rules;
}

} // namespace

const QList<SensitiveText::Rule> &SensitiveText::patterns()
{
    static const QList<Rule> rules = compileRules();
    return rules;
}

QString SensitiveText::scrub(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    for (const Rule &rule : patterns())
        result = rule.pattern.replaceAll(result, rule.replacement);
    return result;
}

std::optional<QString> SensitiveText::scrub(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return scrub(*text);
}

} // namespace tollix
