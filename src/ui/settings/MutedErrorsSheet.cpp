#include "ui/settings/MutedErrorsSheet.h"

#include "app/library/CaptureLibrary.h"
#include "app/projects/ProjectsController.h"
#include "storage/AppSettings.h"

#include <algorithm>
#include <tuple>

namespace tollix {

MutedErrorsSheet::MutedErrorsSheet(AppSettings &settings, const CaptureLibrary &library,
                                   ProjectsController &projects, QObject *parent)
    : QObject(parent), m_settings(settings), m_library(library), m_projects(projects)
{
    connect(&settings, &AppSettings::mutedErrorsChanged, this, &MutedErrorsSheet::changed);
    connect(&library, &CaptureLibrary::projectsChanged, this, &MutedErrorsSheet::changed);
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
    const auto projectName = [this](const QUuid &id) -> std::optional<QString> {
        const auto project = m_library.projectWithID(id);
        return project ? std::optional(project->name) : std::nullopt;
    };
    QList<Row> rows;
    for (const QString &key : sortedKeys(m_settings.mutedErrors()))
        rows.append({key, MutedErrors::describe(key, projectName)});
    return rows;
}

void MutedErrorsSheet::unmute(const QString &key)
{
    m_projects.persistMutedErrors(key);
}

void MutedErrorsSheet::unmuteAll()
{
    m_settings.changeMutedErrors([](MutedErrors &muted) { muted.keys.clear(); });
}

void MutedErrorsSheet::finish()
{
    emit done();
}

} // namespace tollix
