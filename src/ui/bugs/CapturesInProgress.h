#pragma once

#include "ui/bugs/SingleCaptureChanges.h"

#include <QObject>
#include <QSet>
#include <QUuid>

namespace tollix {

class CaptureLibrary;

// How many captures of the whole library are being saved, queued or
// analysed, as the toolbar shows it, kept up to date by the one capture a
// change touched; any other change counts again on the next read. The
// toolbar reads it on every change and every second of a recording.
class CapturesInProgress final : public QObject
{
    Q_OBJECT

public:
    explicit CapturesInProgress(const CaptureLibrary &library, QObject *parent = nullptr);

    qsizetype count() const;

private:
    void placed(const QUuid &id, qsizetype position);

    const CaptureLibrary &m_library;
    SingleCaptureChanges m_changes;
    mutable bool m_stale = true;
    // Few at a time: those being worked on.
    mutable QSet<QUuid> m_inProgress;
};

} // namespace tollix
