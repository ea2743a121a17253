#pragma once

#include "ui/bugs/SearchEntry.h"
#include "ui/bugs/SearchPaletteController.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

namespace tollix {

class CaptureLibrary;
class SearchIndex;

// The search palette's index over the library, kept for as long as the
// window that searches it: built as soon as it is made, and brought up to
// date after every change of the library, so that a palette opened later
// searches it at once. A large library's index is built on the palette's
// worker; after a change to one capture only that capture's entry is made
// again, and the rest of the index is taken over as it was. Main thread.
class LibrarySearchIndex final : public QObject
{
    Q_OBJECT

public:
    explicit LibrarySearchIndex(
        const CaptureLibrary &library,
        SearchPaletteController::Worker worker = SearchPaletteController::serialQueue(),
        QObject *parent = nullptr);
    ~LibrarySearchIndex() override;

    // The newest index built; null until the first is.
    const std::shared_ptr<const SearchIndex> &index() const { return m_index; }
    // Whether index() holds the library as it is now.
    bool isCurrent() const { return m_index && !m_building && !m_stale; }

    // The index's entries over the library as it is now: each capture, each
    // project, then the settings, each capture with its project's name.
    static QList<SearchEntry> entriesOf(const CaptureLibrary &library);

signals:
    // index() changed; isCurrent() says whether a newer one is on its way.
    void built();

private:
    // One capture added, replaced or (without an entry) removed, at its
    // place among the library's captures.
    struct Edit
    {
        QUuid id;
        std::optional<SearchEntry> entry;
        qsizetype position = 0;
    };
    static void apply(QList<SearchEntry> &entries, const QList<Edit> &edits);

    void captureChanged(const QUuid &id);
    void capturesChanged();
    void everythingChanged();
    void build();
    void landed(std::shared_ptr<const SearchIndex> index);

    const CaptureLibrary &m_library;
    SearchPaletteController::Worker m_worker;
    std::shared_ptr<const SearchIndex> m_index;
    // Changes since the index that is built or being built.
    QList<Edit> m_edits;
    // A change that one capture's entry does not cover: everything is made
    // again.
    bool m_whole = true;
    // Told by the library ahead of the change it belongs to.
    bool m_changeAnnounced = false;
    bool m_stale = true;
    bool m_building = false;
};

} // namespace tollix
