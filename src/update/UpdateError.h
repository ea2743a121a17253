#pragma once

#include <QString>

#include <stdexcept>

namespace tollix {

// Why an update cycle ended without staging an update.
class UpdateError : public std::runtime_error
{
public:
    enum class Code {
        // The feed offers nothing newer: how a quiet cycle ends, not a fault.
        noUpdateFound = 1001,
        network = 1,
        badFeed = 2,
        badArchive = 3,
        badSignature = 4,
        staging = 5,
    };

    UpdateError(Code code, const QString &message);

    Code code() const { return m_code; }
    // The text for the log and for the user.
    QString description() const { return m_description; }

private:
    Code m_code;
    QString m_description;
};

} // namespace tollix
