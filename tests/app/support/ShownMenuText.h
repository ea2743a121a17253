#pragma once

#include <QString>

namespace tollix::test {

// The text a menu shows for an action's text: "&&" is an ampersand, a lone
// "&" marks the next letter as the access key and is not shown.
inline QString shownMenuText(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                shown += text[++i];
            continue;
        }
        shown += text[i];
    }
    return shown;
}

} // namespace tollix::test
