#pragma once

#include <QProcess>
#include <QRect>
#include <QRgb>
#include <QString>

#include <optional>

namespace tollix::test {

// A window of another process for the screen tests (helpers/TestWindow.cpp):
// started by the constructor, killed by the destructor.
class TestWindowProcess
{
public:
    struct Options
    {
        QString title = QStringLiteral("Test window");
        QString className = QStringLiteral("TollixTestWindow");
        QRect geometry = QRect(100, 100, 400, 300);
        // Changes the window's colour this often; 0 keeps one colour.
        int colourIntervalMs = 0;
        bool setsPid = true;
        // An EWMH window type such as "DOCK"; empty for none.
        QString type;
        // The first colour, as 0xRRGGBB; a red by default.
        std::optional<QRgb> colour;
        // Instead of a window: an XRandR monitor of this name covering
        // geometry, deleted again by close().
        QString monitor;
    };

    explicit TestWindowProcess(const Options &options);
    ~TestWindowProcess();

    TestWindowProcess(const TestWindowProcess &) = delete;
    TestWindowProcess &operator=(const TestWindowProcess &) = delete;

    // Whether the window was mapped; waits for it the first time.
    bool waitUntilShown();
    quint64 windowId() const { return m_windowId; }
    qint32 pid() const { return qint32(m_process.processId()); }
    // Ends the process, which closes its window (or deletes its monitor).
    void close();

private:
    QProcess m_process;
    quint64 m_windowId = 0;
    bool m_shown = false;
};

TestWindowProcess::Options windowOptions(const QString &title, const QString &className,
                                         const QRect &geometry, const QString &type = {});

} // namespace tollix::test
