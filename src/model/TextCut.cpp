#include "model/TextCut.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace tollix {

namespace {

// ICU's character break iterator, made once per thread: an iterator holds
// the position of one walk and must not be shared.
icu::BreakIterator *threadIterator()
{
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return iterator.get();
}

// Walks the boundaries after each character of one text.
class Boundaries
{
public:
    explicit Boundaries(QStringView text) : m_text(text), m_iterator(threadIterator())
    {
        if (!m_iterator)
            return;
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&m_utext, reinterpret_cast<const UChar *>(text.utf16()),
                         int64_t(text.size()), &status);
        if (U_SUCCESS(status))
            m_iterator->setText(&m_utext, status);
        if (U_FAILURE(status))
            m_iterator = nullptr;
    }
    ~Boundaries() { utext_close(&m_utext); }
    Boundaries(const Boundaries &) = delete;
    Boundaries &operator=(const Boundaries &) = delete;

    // The position after the next character, or -1 at the end of the text.
    qsizetype next()
    {
        if (m_position >= m_text.size())
            return -1;
        m_position = m_iterator ? qsizetype(m_iterator->next()) : afterCodePoint();
        if (m_position < 0 || m_position > m_text.size())
            m_position = m_text.size();
        return m_position;
    }

private:
    // Without ICU's data, at least a surrogate pair stays whole.
    qsizetype afterCodePoint() const
    {
        const qsizetype after = m_position + 1;
        if (after < m_text.size() && m_text.at(m_position).isHighSurrogate() &&
            m_text.at(after).isLowSurrogate())
            return after + 1;
        return after;
    }

    QStringView m_text;
    icu::BreakIterator *m_iterator;
    UText m_utext = UTEXT_INITIALIZER;
    qsizetype m_position = 0;
};

// The code-unit position after count characters, or -1 when text is shorter.
qsizetype positionAfter(QStringView text, qsizetype count)
{
    if (count <= 0)
        return 0;
    Boundaries boundaries(text);
    qsizetype seen = 0;
    for (qsizetype end = boundaries.next(); end != -1; end = boundaries.next()) {
        if (++seen == count)
            return end;
    }
    return -1;
}

} // namespace

qsizetype characterCount(QStringView text)
{
    Boundaries boundaries(text);
    qsizetype count = 0;
    while (boundaries.next() != -1)
        ++count;
    return count;
}

QString leadingCharacters(const QString &text, qsizetype count)
{
    const qsizetype end = positionAfter(text, count);
    return end < 0 ? text : text.left(end);
}

QString cutText(const QString &text, qsizetype limit, qsizetype keep)
{
    if (positionAfter(text, limit) < 0)
        return text;
    return leadingCharacters(text, keep) + QStringLiteral("…");
}

QString withFirstCharacterUpper(const QString &text)
{
    const qsizetype end = positionAfter(text, 1);
    if (end <= 0)
        return text;
    return text.left(end).toUpper() + text.mid(end);
}

QList<QStringView> characters(QStringView text)
{
    QList<QStringView> out;
    Boundaries boundaries(text);
    qsizetype from = 0;
    for (qsizetype to = boundaries.next(); to != -1; from = to, to = boundaries.next())
        out.append(text.mid(from, to - from));
    return out;
}

} // namespace tollix
