#pragma once

#include <QString>

#include <optional>

// One row of a configuration reader's table: a text and the key it gives.
struct KeyTextCase
{
    const char *text;
    const char *key; // nullptr: no key

    std::optional<QString> expected() const
    {
        return key ? std::optional(QString::fromUtf8(key)) : std::nullopt;
    }
};
