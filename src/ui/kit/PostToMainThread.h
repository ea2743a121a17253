#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace tollix {

// Runs work(*target) on the main thread, unless target is gone by then.
template<class Target, class Work> void postToMainThread(QPointer<Target> target, Work work)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application,
        [target, work = std::move(work)]() mutable {
            if (target)
                work(*target);
        },
        Qt::QueuedConnection);
}

} // namespace tollix
