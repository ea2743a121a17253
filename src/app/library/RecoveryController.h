#pragma once

#include "capture/SegmentInfo.h"
#include "model/InputEvent.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

namespace tollix {

class AnalysisController;
class AppSettings;
class CaptureEngines;
class CaptureLibrary;
class LibraryStore;
class MarkingController;

// What an abrupt end (a crash, a kill, a quit that could not wait) left
// behind, repaired at the next start: sessions still open, captures whose
// clips were being cut, analyses that were running. Main thread.
class RecoveryController : public QObject
{
    Q_OBJECT

public:
    // Without capture engines, captures left saving cannot be recovered and
    // fail. A recovered capture is settled as marking settles a saved one.
    RecoveryController(CaptureLibrary &library, MarkingController &marking,
                       AnalysisController &analysis, const LibraryStore &store,
                       const AppSettings &settings, CaptureEngines *capture,
                       QObject *parent = nullptr);

    // The status text of a capture whose clip was never saved.
    static QString notSavedMessage();

    // A session still recording when the application ended closes at its
    // own start until recoverSavingCaptures finds a later end.
    void closeOpenSessions();
    // Captures an abrupt end left saving get their clips from the segments
    // still in the buffer and their events from its journal; the buffer's
    // other files go. The last session closeOpenSessions closed ends where
    // the buffer's last fragment or the journal's last event does.
    void recoverSavingCaptures();
    // Analyses that were running are queued again when analysis runs by
    // itself, else fail as interrupted; a capture saved and waiting for the
    // user stays as it was. Captures still saving are recoverSavingCaptures'.
    void repairCaptures();

private:
    static QCoro::Task<void> recoverCaptures(QPointer<RecoveryController> self, QList<QUuid> ids,
                                             QFuture<QList<SegmentInfo>> leftovers);
    QCoro::Task<void> recoverCapture(QUuid id, QList<SegmentInfo> segments,
                                     QList<InputEvent> journal);
    // Ends the latest session closed at its start at end, when it began
    // before it.
    void endClosedSession(double end);
    void markFailed(const QUuid &id, const QString &message);
    void addPendingCaptures(qint64 change);

    CaptureLibrary &m_library;
    MarkingController &m_marking;
    AnalysisController &m_analysis;
    const LibraryStore &m_store;
    const AppSettings &m_settings;
    CaptureEngines *m_capture;
    // The sessions closeOpenSessions closed at their start.
    QList<QUuid> m_closedAtStart;
};

} // namespace tollix
