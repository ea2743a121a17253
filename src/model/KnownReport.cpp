#include "model/KnownReport.h"

#include "model/BugCapture.h"
#include "model/JsonCoding.h"

namespace tollix {

QList<KnownReport> KnownReport::make(const QList<BugCapture> &captures)
{
    QList<KnownReport> known;
    for (const BugCapture &capture : captures) {
        if (!capture.report)
            continue;
        KnownReport entry;
        entry.key = QStringLiteral("R%1").arg(known.size() + 1);
        entry.captureID = capture.id;
        entry.title = capture.report->title;
        entry.summary = capture.report->summary;
        if (!capture.issues.isEmpty())
            entry.issue = capture.issues.last().identifier;
        known.append(entry);
    }
    return known;
}

QString KnownReport::captureIDForKey(const QString &answeredKey, const QList<KnownReport> &known)
{
    const QString key = answeredKey.trimmed();
    if (key.isEmpty())
        return {};
    for (const KnownReport &entry : known) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return json::uuidText(entry.captureID);
    }
    return {};
}

} // namespace tollix
