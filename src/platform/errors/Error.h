#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

#include <mutex>

namespace tollix::platform {

// The base of every error type of Tollix:
//
//     class MediaError : public platform::Error<MediaError>
//     {
//     public:
//         QString description() const;   // the text the user sees
//     };
//
// A QException, so an error thrown on a worker thread keeps its type across
// QFuture boundaries: raise() and clone() copy it as the derived type.
// what() is the description in UTF-8, made on first use, for logs and for
// handlers that know only std::exception.
template<class Derived> class Error : public QException
{
public:
    const char *what() const noexcept override
    {
        {
            const std::lock_guard lock(textMutex());
            if (!m_what.isNull())
                return m_what.constData();
        }
        QByteArray text = self().description().toUtf8();
        const std::lock_guard lock(textMutex());
        if (m_what.isNull())
            m_what = text.isNull() ? QByteArray("") : std::move(text);
        return m_what.constData();
    }

    void raise() const override { throw self(); }
    QException *clone() const override { return new Derived(self()); }

protected:
    Error() = default;
    // A copy makes its text again when asked: reading the source's could meet
    // a what() on another thread.
    Error(const Error &other) : QException(other) {}
    Error &operator=(const Error &other)
    {
        QException::operator=(other);
        const std::lock_guard lock(textMutex());
        m_what = QByteArray();
        return *this;
    }
    ~Error() override = default;

private:
    const Derived &self() const { return static_cast<const Derived &>(*this); }

    // Several threads may ask one error that a future handed to each of them.
    static std::mutex &textMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    mutable QByteArray m_what;
};

} // namespace tollix::platform
