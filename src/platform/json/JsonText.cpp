#include "platform/json/JsonText.h"

#include "platform/json/CLocaleNumber.h"

#include <cerrno>
#include <cmath>

namespace tollix::platform {

namespace {

// U+FEFF in UTF-8, and the same as an escape, which Qt keeps.
constexpr char byteOrderMark[] = "\xEF\xBB\xBF";
constexpr char escapedByteOrderMark[] = "\\uFEFF";
// A string that opens with it.
constexpr char stringOpeningWithMark[] = "\"\xEF\xBB\xBF";

// A literal below -2^63 starts so: its first significant digit is a 9, and
// JSON allows a leading zero only before the point.
constexpr char negativeNine[] = "-9";
constexpr char negativeFraction[] = "-0.";

// -2^63, which a double holds exactly.
constexpr double smallestInteger = -9223372036854775808.0;

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

bool isIntegerBelowSmallest(const QByteArray &token)
{
    static const QByteArray smallest = "-9223372036854775808";
    if (token.size() != smallest.size() || !token.startsWith('-'))
        return false;
    for (qsizetype i = 1; i < token.size(); ++i)
        if (token.at(i) < '0' || token.at(i) > '9')
            return false;
    return token > smallest;
}

// Whether the literal's exact value lies below -2^63, however it is written:
// "-9223372036854775808.5" and "-9.223372036854775809e18" do, though a
// double rounds both onto -2^63. Compares the digits, not a double.
bool isBelowSmallestInteger(const QByteArray &token)
{
    if (!token.startsWith('-'))
        return false;
    QByteArray digits;
    qsizetype point = -1;
    qsizetype i = 1;
    for (; i < token.size() && token.at(i) != 'e' && token.at(i) != 'E'; ++i) {
        if (token.at(i) == '.' && point < 0)
            point = digits.size();
        else if (token.at(i) >= '0' && token.at(i) <= '9')
            digits.append(token.at(i));
        else
            return false;
    }
    if (point < 0)
        point = digits.size();
    qint64 exponent = 0;
    if (i < token.size()) {
        bool ok = false;
        exponent = token.sliced(i + 1).toLongLong(&ok);
        // An exponent this far out makes the value zero or infinite.
        if (!ok || exponent < -1'000'000'000 || exponent > 1'000'000'000)
            return false;
    }
    // The value is 0.digits x 10^magnitude once the zeros around are gone.
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == '0')
        ++first;
    qsizetype end = digits.size();
    while (end > first && digits.at(end - 1) == '0')
        --end;
    if (first == end)
        return false;
    const qint64 magnitude = point - first + exponent;
    // 2^63 is 0.9223372036854775808 x 10^19.
    static const QByteArray limitDigits = "9223372036854775808";
    constexpr qint64 limitMagnitude = 19;
    if (magnitude != limitMagnitude)
        return magnitude > limitMagnitude;
    return digits.sliced(first, end - first) > limitDigits;
}

// The number literal token as the parser is to read it.
QByteArray mendedNumber(const QByteArray &token)
{
    errno = 0;
    char *stop = nullptr;
    const double number = strtodInCLocale(token.constData(), &stop);
    const bool whole = stop == token.constData() + token.size();
    if (whole && errno == ERANGE && std::isfinite(number))
        return QByteArray::number(number, 'g', 17);
    if (isIntegerBelowSmallest(token) ||
        (whole && number == smallestInteger && isBelowSmallestInteger(token)))
        return QByteArray::number(std::nextafter(number, -INFINITY), 'g', 17);
    return token;
}

// Whether start occurs where a number may begin: after a separator, not
// inside a text such as an identifier ("0B5E-9F...").
bool beginsNumber(const QByteArray &text, const char *start)
{
    for (qsizetype at = text.indexOf(start); at >= 0; at = text.indexOf(start, at + 1)) {
        if (at == 0 || (at == 3 && text.startsWith(byteOrderMark)))
            return true;
        switch (text.at(at - 1)) {
        case ':':
        case ',':
        case '[':
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            return true;
        default:
            break;
        }
    }
    return false;
}

// The text with what the parser would refuse or misread rewritten. The text
// itself, not copied, when nothing needs it: the quick test before this
// also lets through every identifier with "-9" in it, which is most records.
QByteArray mended(const QByteArray &data)
{
    QByteArray out;
    // Everything of data before this is in out once a rewrite began.
    qsizetype copiedUpTo = 0;
    bool rewritten = false;
    const auto replace = [&](qsizetype from, qsizetype to, QByteArrayView with) {
        if (!rewritten)
            out.reserve(data.size() + 32);
        rewritten = true;
        out.append(QByteArrayView(data).sliced(copiedUpTo, from - copiedUpTo));
        out.append(with);
        copiedUpTo = to;
    };
    bool inString = false;
    for (qsizetype i = 0; i < data.size();) {
        const char c = data.at(i);
        if (inString) {
            if (c == '"')
                inString = false;
            // An escape's second character is part of it, never a closing quote.
            i += c == '\\' ? 2 : 1;
            continue;
        }
        if (c == '"') {
            inString = true;
            ++i;
            if (QByteArrayView(data).sliced(i).startsWith(byteOrderMark)) {
                const qsizetype markEnd = i + qsizetype(sizeof byteOrderMark) - 1;
                replace(i, markEnd, escapedByteOrderMark);
                i = markEnd;
            }
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < data.size() && isNumberCharacter(data.at(end)))
            ++end;
        const QByteArray token = data.mid(i, end - i);
        const QByteArray number = mendedNumber(token);
        if (number != token)
            replace(i, end, number);
        i = end;
    }
    if (!rewritten)
        return data;
    out.append(QByteArrayView(data).sliced(copiedUpTo));
    return out;
}

} // namespace

QJsonDocument parseJsonText(const QByteArray &text, QJsonParseError *error)
{
    QJsonParseError parse{};
    QJsonDocument document;
    // Mending reads the text once more: done only when something may need it.
    if (beginsNumber(text, negativeNine) || beginsNumber(text, negativeFraction) ||
        text.contains(stringOpeningWithMark))
        document = QJsonDocument::fromJson(mended(text), &parse);
    else if (document = QJsonDocument::fromJson(text, &parse);
             parse.error == QJsonParseError::IllegalNumber)
        document = QJsonDocument::fromJson(mended(text), &parse);
    if (error)
        *error = parse;
    return document;
}

} // namespace tollix::platform
