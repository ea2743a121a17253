#include "input/leader/LeaderText.h"

namespace tollix::LeaderText {

bool isNewline(QChar c)
{
    return (c >= u'\x0a' && c <= u'\x0d') || c == u'\x85' || c == u'\x2028' || c == u'\x2029';
}

QStringList words(QStringView text)
{
    QStringList found;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            found << text.mid(start, i - start).toString();
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return found;
}

} // namespace tollix::LeaderText
