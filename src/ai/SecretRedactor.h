#pragma once

#include <QString>
#include <QStringList>

namespace tollix {

// Masks credentials in a text before the program shows or logs it: the
// secrets stored in the keyring wherever they occur, texts shaped like
// common API keys and tokens, and the shared sensitive-text rules.
class SecretRedactor
{
public:
    // Masks the given stored secrets (those shorter than 6 characters are
    // left), then the token-shaped texts. Reads nothing and never fails; a
    // text without secrets comes back unchanged.
    static QString redact(const QString &text, const QStringList &storedSecrets = {});

    // The stored secrets to mask, in key order, each at least 6 characters.
    // Reads the keyring: never on the main thread.
    static QStringList storedSecrets();
    // The texts to mask for one stored value: the string members of a JSON
    // object (a sign-in record), else the trimmed value itself.
    static QStringList secretParts(const QString &storedValue);

    SecretRedactor() = delete;
};

} // namespace tollix
