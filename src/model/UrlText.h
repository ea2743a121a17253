#pragma once

#include <QString>
#include <QUrl>

namespace tollix {

// A web address kept as its text and parsed when it is read. A QUrl holds
// each part of the address apart, several times the text's size, and the
// library keeps an address for every issue it has filed. Reads and compares
// as the QUrl it was made from.
class UrlText
{
public:
    UrlText() = default;
    UrlText(const QUrl &url) : m_text(url.toString(QUrl::FullyEncoded)) {}

    QUrl toUrl() const { return QUrl(m_text); }
    operator QUrl() const { return toUrl(); }

    // As QUrl gives them.
    QString toString() const { return toUrl().toString(); }
    QString host() const { return toUrl().host(); }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const UrlText &, const UrlText &) = default;
    friend bool operator==(const UrlText &a, const QUrl &b) { return a.toUrl() == b; }
    friend size_t qHash(const UrlText &url, size_t seed = 0) { return qHash(url.m_text, seed); }

private:
    // Fully encoded, as the address is written to a file.
    QString m_text;
};

} // namespace tollix
