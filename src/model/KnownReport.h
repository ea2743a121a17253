#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

struct BugCapture;

// An earlier report offered to the model inside one analysis request, under
// a short key ("R1", "R2", ...) that the model answers with when the new
// capture repeats it. Never stored.
struct KnownReport
{
    QString key;
    QUuid captureID;
    QString title;
    QString summary;
    // The identifier of the capture's last filed issue.
    std::optional<QString> issue;

    bool operator==(const KnownReport &) const = default;

    // Numbers the captures that have a report, in the order given.
    static QList<KnownReport> make(const QList<BugCapture> &captures);
    // The capture id text for the key the model answered, or the empty text.
    static QString captureIDForKey(const QString &answeredKey, const QList<KnownReport> &known);
};

} // namespace tollix
