#include "ui/bugs/SearchPaletteController.h"

#include "platform/queue/SerialQueue.h"
#include "ui/bugs/SearchIndex.h"
#include "ui/kit/PostToMainThread.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>

namespace tollix {

// What the worker's jobs share with the palette; outlives it.
struct SearchPaletteController::Shared
{
    // The number of the newest search asked for: older ones stop.
    std::atomic<quint64> asked{0};
};

SearchPaletteController::Worker SearchPaletteController::serialQueue()
{
    std::shared_ptr<platform::SerialQueue> queue =
        platform::SerialQueue::shared(QStringLiteral("com.tollix.search"));
    return {[queue](std::function<void()> job) { queue->async(std::move(job)); }};
}

SearchPaletteController::SearchPaletteController(QList<SearchEntry> entries, Callbacks callbacks,
                                                 QString initialQuery, QObject *parent)
    : SearchPaletteController(std::move(entries), std::move(callbacks), serialQueue(),
                              std::move(initialQuery), parent)
{}

SearchPaletteController::SearchPaletteController(QList<SearchEntry> entries, Callbacks callbacks,
                                                 Worker worker, QString initialQuery,
                                                 QObject *parent)
    : QObject(parent), m_worker(std::move(worker)), m_shared(std::make_shared<Shared>()),
      m_callbacks(std::move(callbacks)), m_initialQuery(std::move(initialQuery))
{
    setEntries(std::move(entries));
}

SearchPaletteController::~SearchPaletteController()
{
    // A search still running stops, and a large index is freed off the main
    // thread.
    ++m_shared->asked;
    release(std::move(m_index));
}

bool SearchPaletteController::inPlace(qsizetype entryCount) const
{
    return !m_worker.run || entryCount <= m_worker.inPlaceLimit;
}

void SearchPaletteController::release(std::shared_ptr<const SearchIndex> index)
{
    if (index && !inPlace(index->size()))
        m_worker.run([index = std::move(index)] {});
}

void SearchPaletteController::setEntries(QList<SearchEntry> entries)
{
    const qsizetype count = entries.size();
    setEntries(count, [entries = std::move(entries)] { return entries; });
}

void SearchPaletteController::setEntries(qsizetype count, MakeEntries make)
{
    const quint64 build = ++m_build;
    if (inPlace(count)) {
        m_building = false;
        m_index = std::make_shared<const SearchIndex>(make(), m_index.get());
        search();
        return;
    }
    m_building = true;
    const QPointer<SearchPaletteController> self(this);
    m_worker.run([make = std::move(make), previous = m_index, build, self]() mutable {
        auto index = std::make_shared<const SearchIndex>(make(), previous.get());
        // The old index goes here, not on the main thread.
        previous.reset();
        postToMainThread(self, [build, index](SearchPaletteController &palette) {
            palette.indexBuilt(build, index);
        });
    });
    search();
}

void SearchPaletteController::setIndex(std::shared_ptr<const SearchIndex> index, bool newerComing)
{
    // An index of its own still being built is not wanted any more.
    ++m_build;
    m_building = newerComing;
    release(std::exchange(m_index, std::move(index)));
    search();
}

void SearchPaletteController::indexBuilt(quint64 build, std::shared_ptr<const SearchIndex> index)
{
    if (build != m_build)
        return;
    m_building = false;
    m_index = std::move(index);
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
    const quint64 number = ++m_shared->asked;
    // A blank query finds nothing, at once.
    if (SearchEntry::fold(m_query).isEmpty()) {
        land(number, {});
        return;
    }
    if (m_building) {
        // The new index is searched for the query once it is built.
        m_searching = true;
        return;
    }
    if (!m_index || inPlace(m_index->size())) {
        land(number, m_index ? *m_index->search(m_query, resultLimit) : QList<SearchEntry>());
        return;
    }
    m_searching = true;
    const QPointer<SearchPaletteController> self(this);
    m_worker.run([index = m_index, query = m_query, shared = m_shared, number, self] {
        const auto stale = [&shared, number] { return shared->asked.load() != number; };
        if (stale())
            return;
        const std::optional<QList<SearchEntry>> results = index->search(query, resultLimit, stale);
        if (!results)
            return;
        postToMainThread(self, [number, results = *results](SearchPaletteController &palette) {
            palette.land(number, results);
        });
    });
}

void SearchPaletteController::land(quint64 number, const QList<SearchEntry> &results)
{
    // The results of a query typed over.
    if (number != m_shared->asked.load())
        return;
    m_searching = false;
    if (results != m_results) {
        const bool countChanged = results.size() != m_results.size();
        m_results = results;
        emit resultsChanged();
        if (countChanged && m_selection >= m_results.size())
            setSelection(m_results.isEmpty() ? 0 : int(m_results.size()) - 1);
    }
    if (m_confirmWaits) {
        m_confirmWaits = false;
        confirm();
    }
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
    // Return typed straight after the query chooses from its results.
    if (m_searching) {
        m_confirmWaits = true;
        return;
    }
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
