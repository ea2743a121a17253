#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

namespace tollix {

// Where updates come from and whose signature they must carry. Neither is
// built into the program: both come from the configuration file
// $XDG_CONFIG_HOME/tollix/updates.json, a JSON object with the string members
// "feedURL" (an https address) and "publicKey" (the Ed25519 public key that
// signs every update, 32 bytes in base64). Without both, updates are off.
struct UpdateConfiguration
{
    std::optional<QUrl> feedURL;
    // The raw 32-byte key; empty when unset or unreadable.
    QByteArray publicKey;

    bool operator==(const UpdateConfiguration &) const = default;

    static constexpr qsizetype publicKeyLength = 32;

    // Updates can run: a feed to read and a key to check what it offers.
    bool isConfigured() const { return feedURL.has_value() && !publicKey.isEmpty(); }

    static QString configurationPath();
    static UpdateConfiguration fromJson(const QByteArray &json);
    static UpdateConfiguration read(const QString &path);

    // A feed address as configured: a string that, trimmed, parses as an
    // https URL with a host. Anything else is no feed; plain http is refused,
    // since what the feed names is installed as the program.
    static std::optional<QUrl> readFeedURL(const QJsonValue &value);
    // Base64 of exactly 32 bytes, trimmed; anything else is no key.
    static QByteArray readPublicKey(const QJsonValue &value);
};

} // namespace tollix
