#include "support/FakeHttpServerThread.h"

namespace tollix::test {

FakeHttpServerThread::FakeHttpServerThread()
{
    m_thread.setObjectName(QStringLiteral("FakeHttpServer"));
    m_threadContext.moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        &m_threadContext, [this] { m_server = std::make_unique<FakeHttpServer>(); },
        Qt::BlockingQueuedConnection);
}

FakeHttpServerThread::~FakeHttpServerThread()
{
    QThread *const ownThread = QThread::currentThread();
    QMetaObject::invokeMethod(
        &m_threadContext,
        [this, ownThread] {
            m_server.reset();
            m_threadContext.moveToThread(ownThread);
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

} // namespace tollix::test
