#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace tollix {

// One version that the feed offers.
struct UpdateItem
{
    // Compared with the running version, as dotted numbers.
    QString version;
    // Shown to the user; the version when the feed gives none.
    QString displayVersion;
    // Empty for the default channel, which every installation receives.
    QString channel;
    // The archive: an https address.
    QUrl url;
    // The archive's size in bytes.
    qint64 length = 0;
    // Ed25519 over the archive's bytes.
    QByteArray signature;

    bool operator==(const UpdateItem &) const = default;
};

// The update feed: a JSON object whose member "updates" lists the versions on
// offer, each an object with "version", "url", "length" and "signature"
// (base64), and optionally "displayVersion" and "channel". Entries that are
// incomplete, name an archive that is not https, or carry a signature of the
// wrong size are skipped.
namespace UpdateFeed {

// Throws UpdateError when the text is no feed at all.
QList<UpdateItem> parse(const QByteArray &json);

// The highest version above current among the entries of the default
// channel and of the allowed channels; none when nothing is newer.
std::optional<UpdateItem> newest(const QList<UpdateItem> &items, const QString &current,
                                 const QSet<QString> &allowedChannels);

} // namespace UpdateFeed

} // namespace tollix
