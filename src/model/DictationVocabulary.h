#pragma once

#include <QString>
#include <QStringList>

namespace tollix {

// The words a user teaches dictation, as typed into one text: one term per
// line or separated by commas. Pure text rules, safe on any thread.
class DictationVocabulary
{
public:
    // The terms in the order typed, trimmed of blanks and tabs, without
    // empty pieces and without a term that repeats an earlier one in another
    // capitalisation (the first spelling stays).
    static QStringList parseTerms(const QString &text);

    DictationVocabulary() = delete;
};

} // namespace tollix
