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

// Literals below -2^63 that the parser would fold into it start so.
constexpr char smallestIntegerStem[] = "-922337203685477";

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

bool isBelowSmallestInteger(const QByteArray &token)
{
    static const QByteArray smallest = "-9223372036854775808";
    if (token.size() != smallest.size() || !token.startsWith('-'))
        return false;
    for (qsizetype i = 1; i < token.size(); ++i)
        if (token.at(i) < '0' || token.at(i) > '9')
            return false;
    return token > smallest;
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
    if (isBelowSmallestInteger(token))
        return QByteArray::number(std::nextafter(number, -INFINITY), 'g', 17);
    return token;
}

QByteArray mended(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size());
    bool inString = false;
    for (qsizetype i = 0; i < data.size();) {
        const char c = data.at(i);
        if (inString) {
            out.append(c);
            if (c == '\\' && i + 1 < data.size())
                out.append(data.at(++i));
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out.append(c);
            ++i;
            if (QByteArrayView(data).sliced(i).startsWith(byteOrderMark)) {
                out.append(escapedByteOrderMark);
                i += qsizetype(sizeof byteOrderMark) - 1;
            }
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            out.append(c);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < data.size() && isNumberCharacter(data.at(end)))
            ++end;
        out.append(mendedNumber(data.mid(i, end - i)));
        i = end;
    }
    return out;
}

} // namespace

QJsonDocument parseJsonText(const QByteArray &text, QJsonParseError *error)
{
    QJsonParseError parse{};
    QJsonDocument document;
    // Mending copies the text: done only when something may need it.
    if (text.contains(smallestIntegerStem) || text.contains(stringOpeningWithMark))
        document = QJsonDocument::fromJson(mended(text), &parse);
    else if (document = QJsonDocument::fromJson(text, &parse);
             parse.error == QJsonParseError::IllegalNumber)
        document = QJsonDocument::fromJson(mended(text), &parse);
    if (error)
        *error = parse;
    return document;
}

} // namespace tollix::platform
