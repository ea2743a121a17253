#include "ui/settings/ShortcutsPanel.h"

#include "input/leader/LeaderKeyDetector.h"
#include "model/AppLog.h"
#include "storage/AppSettings.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace tollix {

ShortcutsPanel::Environment ShortcutsPanel::standardEnvironment()
{
    return Environment{QDir::homePath(), QProcessEnvironment::systemEnvironment(),
                       &LeaderKeyDetector::scan};
}

ShortcutsPanel::ShortcutsPanel(AppSettings &settings, Environment environment, QObject *parent)
    : QObject(parent), m_settings(settings), m_environment(std::move(environment))
{}

QList<ShortcutsPanel::Binding> ShortcutsPanel::bindings(const QString &captureKeys,
                                                        const QString &toolWheelKeys,
                                                        const QString &microphoneKeys)
{
    using Keys = Binding::Keys;
    auto letter = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
    return {
        {QStringLiteral("Capture bug"),
         Keys::key,
         {captureKeys},
         letter("N"),
         HotKeyRecorderController::Target::capture},
        {QStringLiteral("Open tool wheel"),
         Keys::key,
         {toolWheelKeys},
         letter("T"),
         HotKeyRecorderController::Target::toolWheel},
        {QStringLiteral("Toggle microphone"),
         Keys::key,
         {microphoneKeys},
         std::nullopt,
         HotKeyRecorderController::Target::microphone},
        {QStringLiteral("Open top menu"), Keys::key, {QStringLiteral("Ctrl+B")}, letter("B")},
        {QStringLiteral("Open Latest"), Keys::key, {QStringLiteral("Ctrl+L")}, letter("L")},
        {QStringLiteral("Stop or start recording"),
         Keys::key,
         {QStringLiteral("Ctrl+S")},
         letter("S")},
        {QStringLiteral("Switch project"), Keys::key, {QStringLiteral("Super+F")}, letter("F")},
        {QStringLiteral("New project"), Keys::key, {QStringLiteral("A in switcher")}, letter("A")},
        {QStringLiteral("Open settings"), Keys::key, {QStringLiteral("Ctrl+,")}, letter(",")},
        {QStringLiteral("Search settings"),
         Keys::alternatives,
         {QStringLiteral("Ctrl+K"), QStringLiteral("/")},
         std::nullopt},
        {QStringLiteral("Focus sidebar"),
         Keys::alternatives,
         {QStringLiteral("Alt+H"), QStringLiteral("Alt+N")},
         std::nullopt},
        {QStringLiteral("Order saved captures"), Keys::key, {QStringLiteral("O")}, std::nullopt},
        {QStringLiteral("Toggle saved captures"), Keys::key, {QStringLiteral("Z")}, std::nullopt},
        {QStringLiteral("Move / open menu"),
         Keys::pair,
         {QStringLiteral("J / K / H / L"), QStringLiteral("← ↑ ↓ →")},
         std::nullopt},
        {QStringLiteral("Execute selected action"),
         Keys::key,
         {QStringLiteral("Return")},
         std::nullopt},
        {QStringLiteral("Quit Tollix"), Keys::key, {QStringLiteral("Ctrl+Q")}, letter("Q")},
        {QStringLiteral("Dismiss"), Keys::key, {QStringLiteral("Esc")}, std::nullopt},
    };
}

QList<ShortcutsPanel::Binding> ShortcutsPanel::bindings() const
{
    return bindings(m_settings.hotKey().label(), m_settings.toolWheelHotKey().label(),
                    m_settings.microphoneHotKey().label());
}

std::optional<QString> ShortcutsPanel::leaderChord(const QString &leaderKey,
                                                   const std::optional<QString> &letter)
{
    if (leaderKey.isEmpty() || !letter)
        return std::nullopt;
    return leaderKey + QStringLiteral("  ") + *letter;
}

QString ShortcutsPanel::detectionSummary() const
{
    return m_scan ? m_scan->summary() : QStringLiteral("Looking…");
}

void ShortcutsPanel::toggleDetection()
{
    m_detectionOpen = !m_detectionOpen;
    emit detectionOpenChanged();
}

void ShortcutsPanel::startScan()
{
    if (m_scanning || !m_environment.scan)
        return;
    m_scanning = true;
    scanWith(this);
}

QCoro::Task<void> ShortcutsPanel::scanWith(QPointer<ShortcutsPanel> panel)
{
    // A home folder on a slow or hung mount must not hold the window.
    const Environment environment = panel->m_environment;
    // Awaited from a variable: a temporary future in co_await is destroyed
    // twice by this compiler.
    QFuture<LeaderKeyScan> running = QtConcurrent::run([environment]() -> LeaderKeyScan {
        try {
            return environment.scan(environment.home, environment.processEnvironment);
        } catch (const std::exception &error) {
            AppLog::app().error("Leader key scan failed: %1", QString::fromUtf8(error.what()));
            return {};
        }
    });
    const LeaderKeyScan scan = co_await running;
    if (!panel)
        co_return;
    panel->m_scanning = false;
    panel->m_scan = scan;
    emit panel->scanChanged();
}

void ShortcutsPanel::useLeaderKey(const QString &key)
{
    m_settings.setLeaderKey(key);
}

void ShortcutsPanel::stopUsingLeaderKey()
{
    m_settings.setLeaderKey(QString());
}

} // namespace tollix
