#include "ui/bugs/SearchPaletteController.h"

namespace tollix {

SearchPaletteController::SearchPaletteController(QList<SearchEntry> entries, Callbacks callbacks,
                                                 QString initialQuery, QObject *parent)
    : QObject(parent), m_entries(std::move(entries)), m_callbacks(std::move(callbacks)),
      m_initialQuery(std::move(initialQuery))
{}

void SearchPaletteController::setEntries(QList<SearchEntry> entries)
{
    m_entries = std::move(entries);
    search();
}

void SearchPaletteController::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    search();
    setSelection(0);
}

void SearchPaletteController::search()
{
    const QList<SearchEntry> results = SearchEntry::search(m_query, m_entries, resultLimit);
    if (results == m_results)
        return;
    const bool countChanged = results.size() != m_results.size();
    m_results = results;
    emit resultsChanged();
    if (countChanged && m_selection >= m_results.size())
        setSelection(m_results.isEmpty() ? 0 : int(m_results.size()) - 1);
}

void SearchPaletteController::setSelection(int selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    emit selectionChanged();
}

SearchPaletteController::Below SearchPaletteController::below() const
{
    if (!m_results.isEmpty())
        return Below::results;
    if (!m_query.trimmed().isEmpty())
        return Below::noMatch;
    return Below::nothing;
}

QString SearchPaletteController::noMatchText() const
{
    return QStringLiteral("Nothing matches \u201C") + m_query + QStringLiteral("\u201D");
}

void SearchPaletteController::appeared()
{
    if (m_query.isEmpty())
        setQuery(m_initialQuery);
}

void SearchPaletteController::moveUp()
{
    setSelection(std::max(m_selection - 1, 0));
}

void SearchPaletteController::moveDown()
{
    setSelection(std::min(m_selection + 1, std::max(int(m_results.size()) - 1, 0)));
}

void SearchPaletteController::confirm()
{
    if (m_selection >= 0 && m_selection < m_results.size() && m_callbacks.choose)
        m_callbacks.choose(m_results[m_selection]);
}

void SearchPaletteController::click(int index)
{
    if (index >= 0 && index < m_results.size() && m_callbacks.choose)
        m_callbacks.choose(m_results[index]);
}

void SearchPaletteController::exit()
{
    if (m_callbacks.dismiss)
        m_callbacks.dismiss();
}

QString SearchPaletteController::kindSymbol(SearchEntry::Kind kind)
{
    switch (kind) {
    case SearchEntry::Kind::capture:
        return QStringLiteral("ladybug");
    case SearchEntry::Kind::project:
        return QStringLiteral("folder");
    case SearchEntry::Kind::setting:
        return QStringLiteral("slider.horizontal.3");
    }
    return {};
}

} // namespace tollix
