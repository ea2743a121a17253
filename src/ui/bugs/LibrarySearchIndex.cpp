#include "ui/bugs/LibrarySearchIndex.h"

#include "app/library/CaptureLibrary.h"
#include "ui/bugs/SearchIndex.h"
#include "ui/kit/PostToMainThread.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <algorithm>

namespace tollix {

namespace {

QString projectNameOf(const CaptureLibrary &library, const CaptureSummary &capture)
{
    const std::optional<Project> project = library.projectOf(capture.sessionID);
    return project ? project->name : QString();
}

// Makes the entries over the library as it is now, on whichever thread
// calls it: it holds copies of what it needs.
SearchPaletteController::MakeEntries entriesMaker(const CaptureLibrary &library)
{
    // Looked up once per session rather than once per capture: a large
    // library has many captures to each session.
    QHash<QUuid, QString> projectNames;
    for (const Session &session : library.sessions()) {
        if (projectNames.contains(session.id))
            continue;
        const std::optional<Project> project = library.projectForSession(session);
        projectNames.insert(session.id, project ? project->name : QString());
    }
    return [captures = library.bugs(), projects = library.projects(), projectNames] {
        return SearchEntry::buildIndex(
            captures, projects,
            [&projectNames](const CaptureSummary &c) { return projectNames.value(c.sessionID); });
    };
}

} // namespace

LibrarySearchIndex::LibrarySearchIndex(const CaptureLibrary &library,
                                       SearchPaletteController::Worker worker, QObject *parent)
    : QObject(parent), m_library(library), m_worker(std::move(worker))
{
    connect(&library, &CaptureLibrary::oneBugChanged, this, &LibrarySearchIndex::captureChanged);
    connect(&library, &CaptureLibrary::bugsChanged, this, &LibrarySearchIndex::capturesChanged);
    // A project's name shows on each of its captures' entries.
    for (auto changed : {&CaptureLibrary::projectsChanged, &CaptureLibrary::sessionsChanged})
        connect(&library, changed, this, &LibrarySearchIndex::everythingChanged);
    build();
}

LibrarySearchIndex::~LibrarySearchIndex()
{
    // A large index is freed off the main thread.
    if (m_index && m_worker.run && m_index->size() > m_worker.inPlaceLimit)
        m_worker.run([index = std::move(m_index)] {});
}

QList<SearchEntry> LibrarySearchIndex::entriesOf(const CaptureLibrary &library)
{
    return entriesMaker(library)();
}

void LibrarySearchIndex::captureChanged(const QUuid &id)
{
    m_changeAnnounced = true;
    if (m_whole)
        return;
    Edit edit{id, std::nullopt, 0};
    if (const CaptureSummary *capture = m_library.bugInPlace(id)) {
        edit.entry = SearchEntry::fromCapture(*capture, projectNameOf(m_library, *capture));
        edit.position = capture - m_library.bugs().constData();
    }
    m_edits.append(std::move(edit));
}

void LibrarySearchIndex::capturesChanged()
{
    // Replaced as a whole: any capture may differ.
    if (!m_changeAnnounced)
        m_whole = true;
    m_changeAnnounced = false;
    m_stale = true;
    build();
}

void LibrarySearchIndex::everythingChanged()
{
    m_whole = true;
    m_stale = true;
    build();
}

void LibrarySearchIndex::apply(QList<SearchEntry> &entries, const QList<Edit> &edits)
{
    for (const Edit &edit : edits) {
        const auto isCapture = [&edit](const SearchEntry &entry) {
            return entry.kind == SearchEntry::Kind::capture && entry.recordID == edit.id;
        };
        if (!edit.entry) {
            if (const auto found = std::find_if(entries.begin(), entries.end(), isCapture);
                found != entries.end())
                entries.erase(found);
        } else if (edit.position < entries.size() && isCapture(entries.at(edit.position))) {
            entries[edit.position] = *edit.entry;
        } else {
            entries.insert(std::min(edit.position, entries.size()), *edit.entry);
        }
    }
}

void LibrarySearchIndex::build()
{
    // Built again once the build under way lands.
    if (m_building)
        return;
    m_stale = false;
    const qsizetype count = m_library.bugs().size() + m_library.projects().size() +
                            SearchEntry::settingsEntries().size();
    if (!m_worker.run || count <= m_worker.inPlaceLimit) {
        m_edits.clear();
        m_whole = false;
        m_index = std::make_shared<const SearchIndex>(entriesOf(m_library), m_index.get());
        emit built();
        return;
    }
    SearchPaletteController::MakeEntries make;
    if (m_whole || !m_index) {
        make = entriesMaker(m_library);
    } else {
        make = [base = m_index, edits = m_edits] {
            QList<SearchEntry> entries = base->entries();
            apply(entries, edits);
            return entries;
        };
    }
    m_edits.clear();
    m_whole = false;
    m_building = true;
    const QPointer<LibrarySearchIndex> self(this);
    m_worker.run([make = std::move(make), previous = m_index, self]() mutable {
        auto index = std::make_shared<const SearchIndex>(make(), previous.get());
        // What the build held of the library and the old index goes here,
        // not on the main thread.
        make = {};
        previous.reset();
        postToMainThread(self, [index](LibrarySearchIndex &kept) { kept.landed(index); });
    });
}

void LibrarySearchIndex::landed(std::shared_ptr<const SearchIndex> index)
{
    m_building = false;
    std::shared_ptr<const SearchIndex> old = std::exchange(m_index, std::move(index));
    if (old)
        m_worker.run([old = std::move(old)] {});
    if (m_stale) {
        build();
        // Built in place, and told so already.
        if (!m_building)
            return;
    }
    emit built();
}

} // namespace tollix
