#pragma once

#include "model/IcuRegex.h"

#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// Masks credentials and personal numbers in texts that leave the user's
// hands: typed text, clicked elements' texts, the browser's URLs, console
// texts and request and response bodies, and error texts shown or logged.
class SensitiveText
{
public:
    struct Rule
    {
        IcuRegex pattern;
        // "$1" and "$2" stand for the pattern's capture groups.
        QString replacement;
    };

    // The five rules in the order they apply, compiled once on first use; a
    // pattern that does not compile is left out.
    static const QList<Rule> &patterns();

    // text with every match of every rule replaced, each rule working on the
    // output of the ones before it. An empty text comes back unchanged.
    static QString scrub(const QString &text);
    static std::optional<QString> scrub(const std::optional<QString> &text);

    SensitiveText() = delete;
};

} // namespace tollix
