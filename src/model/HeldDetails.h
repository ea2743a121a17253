#pragma once

#include <QByteArray>

#include <memory>

namespace tollix {

// The details of a capture that only its own views read, kept compressed
// while the capture sits in the library's list: a large library then holds
// little more of each capture than its list row needs. Copies share one
// block; two are equal when their bytes are. Any thread.
//
// A dictionary, when given, is text the details are likely to repeat (the
// names of their keys): a capture's details are too short for the
// compressor to learn them from the details alone. The same dictionary must
// be given to read the bytes back.
class HeldDetails
{
public:
    HeldDetails() = default;
    HeldDetails(const QByteArray &bytes, qsizetype annotationCount,
                const QByteArray &dictionary = {});

    bool isEmpty() const { return !m_held; }
    // The bytes as given; empty when nothing is held.
    QByteArray bytes(const QByteArray &dictionary = {}) const;
    // How many annotations the held details have: the list row shows it.
    qsizetype annotationCount() const;

    bool operator==(const HeldDetails &other) const;
    friend size_t qHash(const HeldDetails &details, size_t seed);

private:
    struct Held
    {
        QByteArray compressed;
        qsizetype size = 0;
        qsizetype annotationCount = 0;
    };
    std::shared_ptr<const Held> m_held;
};

size_t qHash(const HeldDetails &details, size_t seed = 0);

} // namespace tollix
