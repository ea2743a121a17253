#include "ui/settings/MutedErrorsSheet.h"

#include "app/ports/BrowserErrorsPort.h"
#include "storage/AppSettings.h"

#include <algorithm>
#include <tuple>

namespace tollix {

MutedErrorsSheet::MutedErrorsSheet(BrowserErrorsPort &port, QObject *parent)
    : QObject(parent), m_port(port)
{
    connect(&port.settings(), &AppSettings::mutedErrorsChanged, this, &MutedErrorsSheet::changed);
    connect(&port, &BrowserErrorsPort::projectsChanged, this, &MutedErrorsSheet::changed);
}

QStringList MutedErrorsSheet::sortedKeys(const MutedErrors &muted)
{
    struct Sortable
    {
        QList<uint> codePoints;
        QString key;
    };
    QList<Sortable> sortable;
    for (const QString &key : muted.keys)
        sortable.append({key.normalized(QString::NormalizationForm_C).toUcs4(), key});
    // The key itself breaks ties, so equivalent spellings keep one order.
    std::sort(sortable.begin(), sortable.end(), [](const Sortable &a, const Sortable &b) {
        return std::tie(a.codePoints, a.key) < std::tie(b.codePoints, b.key);
    });
    QStringList keys;
    for (const Sortable &each : sortable)
        keys.append(each.key);
    return keys;
}

QList<MutedErrorsSheet::Row> MutedErrorsSheet::rows() const
{
    const auto projectName = [this](const QUuid &id) { return m_port.projectName(id); };
    QList<Row> rows;
    for (const QString &key : sortedKeys(m_port.settings().mutedErrors()))
        rows.append({key, MutedErrors::describe(key, projectName)});
    return rows;
}

void MutedErrorsSheet::unmute(const QString &key)
{
    m_port.unmute(key);
}

void MutedErrorsSheet::unmuteAll()
{
    m_port.unmuteAll();
}

void MutedErrorsSheet::finish()
{
    emit done();
}

} // namespace tollix
