#pragma once

#include <QHash>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tollix::test {

// The test executable started again to show a probe window: another
// application, as far as the accessibility bus and the X server know.
class ProbeProcess
{
public:
    explicit ProbeProcess(QPoint at);
    ~ProbeProcess();

    bool waitUntilReady();
    QPoint position(const QString &widget) const { return m_positions.value(widget); }
    qint64 pid() const { return m_process.processId(); }
    // Gives a widget of the probe window the keyboard focus within its
    // window; it shows once the window is active.
    void focus(const QString &widget);

private:
    QProcess m_process;
    QHash<QString, QPoint> m_positions;
    bool m_ready = false;
};

// Runs xdotool on the test display; whether it ran and succeeded.
bool xdotool(const QStringList &arguments);

} // namespace tollix::test
