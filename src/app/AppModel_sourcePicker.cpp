#include "app/AppModel.h"

#include "app/PermissionProbe.h"
#include "app/RecordingEngines.h"
#include "capture/RecorderError.h"

#include <QPointer>
#include <QtConcurrent>

namespace tollix {

void AppModel::listAvailableContent(QObject *context,
                                    std::function<void(const ContentListing &)> done)
{
    CaptureEngines *engines = m_services.capture;
    QFuture<ContentListing> listing = QtConcurrent::run([engines] {
        ContentListing result;
        try {
            if (!engines)
                throw RecorderError::noDisplays();
            result.content = engines->loadContent();
        } catch (const std::exception &error) {
            result.error = QString::fromUtf8(error.what());
        }
        return result;
    });
    QPointer<QObject> receiver(context);
    listing.then(this, [this, receiver, done = std::move(done)](const ContentListing &result) {
        // A listing that finished before this continuation was attached runs
        // it at once, inside the caller; the answer always comes later, from
        // the event loop, so callers see one order whatever the timing.
        QMetaObject::invokeMethod(
            this,
            [this, receiver, done, result] {
                if (result.content) {
                    m_availableContent = *result.content;
                    refreshPermissions();
                }
                if (receiver && done)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

bool AppModel::screenRecordingPermitted() const
{
    return !m_services.permissions ||
           m_services.permissions->isGranted(PermissionKind::screenRecording);
}

QString AppModel::screenRecordingMissingText() const
{
    const bool wayland = m_services.permissions && m_services.permissions->isWaylandWithoutX();
    return FixableProblem::screenRecordingOff(wayland).message;
}

} // namespace tollix
