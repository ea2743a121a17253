#pragma once

#include "ui/bugs/SearchEntry.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tollix {

class SearchIndex;

// What the search palette shows and does, without its widgets: the query,
// the ranked results over the index it was given, the highlighted row and
// the keys. It only chooses; the Bugs window acts on the choice. Main
// thread.
//
// A large index is folded and searched on a worker: a query's results show
// as soon as they are ready, and those of a query typed over before they
// were ready never show.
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

    // Where the index is folded and searched.
    struct Worker
    {
        // Runs a job off the main thread.
        std::function<void(std::function<void()>)> run;
        // Up to this many entries are folded and searched in place, at once.
        qsizetype inPlaceLimit = 1000;
    };
    // A serial queue of the palette's own.
    static Worker serialQueue();

    SearchPaletteController(QList<SearchEntry> entries, Callbacks callbacks,
                            QString initialQuery = {}, QObject *parent = nullptr);
    SearchPaletteController(QList<SearchEntry> entries, Callbacks callbacks, Worker worker,
                            QString initialQuery = {}, QObject *parent = nullptr);
    ~SearchPaletteController() override;

    // A rebuilt index, while the palette stays up: the query and the
    // highlighted row stay as far as the results allow.
    void setEntries(QList<SearchEntry> entries);
    // Makes the entries to search; called off the main thread when count,
    // the number it makes, is too many to make in place.
    using MakeEntries = std::function<QList<SearchEntry>()>;
    void setEntries(qsizetype count, MakeEntries make);
    // An index built elsewhere, such as one kept between openings; with
    // newerComing the searches wait for the next one given.
    void setIndex(std::shared_ptr<const SearchIndex> index, bool newerComing = false);

    const QString &query() const { return m_query; }
    // Typing, pasting, clearing: the first row is highlighted again.
    void setQuery(const QString &query);
    int selection() const { return m_selection; }
    const QList<SearchEntry> &results() const { return m_results; }
    // Whether the results for the query are still being looked for; the
    // last ones stay until they come.
    bool isSearching() const { return m_searching; }
    Below below() const;
    // "Nothing matches “<query>”".
    QString noMatchText() const;

    // The palette came on screen: an empty field takes the initial query.
    void appeared();
    void moveUp();
    void moveDown();
    // Return in the field: chooses the highlighted row, once the results
    // for the query are in.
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
    struct Shared;

    bool inPlace(qsizetype entryCount) const;
    // Lets go of an index, a large one off the main thread.
    void release(std::shared_ptr<const SearchIndex> index);
    void indexBuilt(quint64 build, std::shared_ptr<const SearchIndex> index);
    void search();
    void land(quint64 number, const QList<SearchEntry> &results);
    void setSelection(int selection);

    Worker m_worker;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<const SearchIndex> m_index;
    // The newest index asked for; the search waits while it is built.
    quint64 m_build = 0;
    bool m_building = false;
    bool m_searching = false;
    bool m_confirmWaits = false;
    Callbacks m_callbacks;
    QString m_initialQuery;
    QString m_query;
    QList<SearchEntry> m_results;
    int m_selection = 0;
};

} // namespace tollix
