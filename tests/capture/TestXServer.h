#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

namespace tollix::test {

// An Xvfb server of a test's own. What a screen test does to its X server
// (windows of well-known names, monitors added and deleted, the pointer
// moved, pointer and keyboard grabbed, pictures compared) then never meets
// the tests that run at the same time, and what they do never meets it.
class TestXServer
{
public:
    // Starts the server on a free display number that it picks itself, and
    // waits until it accepts connections; check isRunning().
    explicit TestXServer(const QSize &size = QSize(1920, 1080));
    // Ends the server when it still runs.
    ~TestXServer();

    TestXServer(const TestXServer &) = delete;
    TestXServer &operator=(const TestXServer &) = delete;

    bool isRunning() const;
    // The display name, ":N"; empty when the server did not start.
    const QString &name() const { return m_name; }
    // Why the server did not start, for a failure message.
    const QString &failure() const { return m_failure; }
    // Ends the server, and with it every connection to it; waits for it.
    void stop();

private:
    QProcess m_process;
    QString m_name;
    QString m_failure;
};

} // namespace tollix::test
