#pragma once

#include "model/CaptureSummary.h"
#include "ui/bugs/SearchEntry.h"

#include <QList>
#include <QStringList>
#include <QUuid>

namespace tollix::test {

// Captures numbered from 1, one for each note, in the notes' order.
inline QList<CaptureSummary> notedCaptures(const QStringList &notes)
{
    QList<CaptureSummary> captures;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        CaptureSummary capture;
        capture.id = QUuid::createUuid();
        capture.number = i + 1;
        capture.comment = notes[i];
        captures.append(capture);
    }
    return captures;
}

// The search index of such captures, in no project.
inline QList<SearchEntry> notedEntries(const QStringList &notes)
{
    return SearchEntry::buildIndex(notedCaptures(notes), {}, {});
}

} // namespace tollix::test
