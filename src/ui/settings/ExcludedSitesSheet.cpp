#include "ui/settings/ExcludedSitesSheet.h"

#include "model/ExcludedSites.h"
#include "storage/AppSettings.h"

namespace tollix {

ExcludedSitesSheet::ExcludedSitesSheet(AppSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    connect(&settings, &AppSettings::excludedSitesChanged, this, &ExcludedSitesSheet::changed);
}

QStringList ExcludedSitesSheet::sites() const
{
    return m_settings.excludedSites();
}

void ExcludedSitesSheet::setEntry(const QString &text)
{
    if (text == m_entry)
        return;
    m_entry = text;
    emit changed();
}

bool ExcludedSitesSheet::canAdd() const
{
    const QString blank = QStringLiteral(" \t");
    qsizetype start = 0;
    qsizetype end = m_entry.size();
    while (start < end && blank.contains(m_entry.at(start)))
        ++start;
    while (end > start && blank.contains(m_entry.at(end - 1)))
        --end;
    return end > start;
}

void ExcludedSitesSheet::add()
{
    const std::optional<QString> host = ExcludedSites::normalizedHost(m_entry);
    if (!host) {
        m_error = QStringLiteral("That doesn't look like a site. Enter a host like ") +
                  ExcludedSites::exampleHost() + QStringLiteral(".");
        emit changed();
        return;
    }
    m_error.reset();
    m_entry.clear();
    if (!m_settings.excludedSites().contains(*host))
        m_settings.changeExcludedSites([&host](QStringList &sites) { sites.append(*host); });
    emit changed();
}

void ExcludedSitesSheet::remove(const QString &host)
{
    m_settings.changeExcludedSites([&host](QStringList &sites) { sites.removeAll(host); });
}

void ExcludedSitesSheet::finish()
{
    emit done();
}

} // namespace tollix
