#pragma once

#include "ui/bugs/SearchEntry.h"

#include <QObject>

#include <functional>

namespace tollix {

// What the search palette shows and does, without its widgets: the query,
// the ranked results over the index it was given, the highlighted row and
// the keys. It only chooses; the Bugs window acts on the choice. Main
// thread.
class SearchPaletteController final : public QObject
{
    Q_OBJECT

public:
    static constexpr int resultLimit = 20;

    struct Callbacks
    {
        std::function<void(const SearchEntry &)> choose;
        std::function<void()> dismiss;
    };

    // What shows under the field.
    enum class Below { nothing, results, noMatch };

    SearchPaletteController(QList<SearchEntry> entries, Callbacks callbacks,
                            QString initialQuery = {}, QObject *parent = nullptr);

    // A rebuilt index, while the palette stays up: the query and the
    // highlighted row stay as far as the results allow.
    void setEntries(QList<SearchEntry> entries);

    const QString &query() const { return m_query; }
    // Typing, pasting, clearing: the first row is highlighted again.
    void setQuery(const QString &query);
    int selection() const { return m_selection; }
    const QList<SearchEntry> &results() const { return m_results; }
    Below below() const;
    // "Nothing matches “<query>”".
    QString noMatchText() const;

    // The palette came on screen: an empty field takes the initial query.
    void appeared();
    void moveUp();
    void moveDown();
    // Return in the field: chooses the highlighted row.
    void confirm();
    // A click on row index.
    void click(int index);
    // Esc.
    void exit();

    // The symbol of a result row.
    static QString kindSymbol(SearchEntry::Kind kind);

signals:
    void queryChanged();
    void resultsChanged();
    void selectionChanged();

private:
    void search();
    void setSelection(int selection);

    QList<SearchEntry> m_entries;
    Callbacks m_callbacks;
    QString m_initialQuery;
    QString m_query;
    QList<SearchEntry> m_results;
    int m_selection = 0;
};

} // namespace tollix
