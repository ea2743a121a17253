#include "ui/settings/RecordingPanel.h"

#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "model/AppLog.h"
#include "storage/AppSettings.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tollix {

namespace {

QString plural(qint64 count, const QString &noun)
{
    return QString::number(count) + QLatin1Char(' ') + noun +
           (count == 1 ? QString() : QStringLiteral("s"));
}

// The fixed entries, with a stored value that none of them holds shown as
// an entry of its own, so the picker never shows nothing.
QList<RecordingPanel::Choice> withStored(QList<RecordingPanel::Choice> choices, qint64 stored,
                                         const QString &label)
{
    const bool held = std::any_of(choices.begin(), choices.end(),
                                  [stored](const auto &choice) { return choice.value == stored; });
    if (held)
        return choices;
    const auto after = std::find_if(choices.begin(), choices.end(),
                                    [stored](const auto &choice) { return choice.value > stored; });
    choices.insert(after, RecordingPanel::Choice{stored, label});
    return choices;
}

} // namespace

RecordingPanel::RecordingPanel(RecordingPort &port, AppSettings &settings,
                               const ActiveRecording &recording, const CaptureLibrary &library,
                               QObject *parent)
    : QObject(parent), m_port(port), m_settings(settings), m_recording(recording),
      m_library(library)
{}

QString RecordingPanel::bufferDetail(qint64 minutes)
{
    return QStringLiteral("Keep the last ") + plural(minutes, QStringLiteral("minute")) +
           QStringLiteral(" locally");
}

QList<RecordingPanel::Choice> RecordingPanel::bufferChoices()
{
    QList<Choice> choices;
    for (qint64 minutes = 1; minutes <= 5; ++minutes)
        choices.append({minutes, plural(minutes, QStringLiteral("minute"))});
    return choices;
}

QList<RecordingPanel::Choice> RecordingPanel::frameRateChoices(qint64 stored)
{
    QList<Choice> choices;
    for (qint64 rate : {5, 10, 15, 20, 30})
        choices.append({rate, QString::number(rate) + QStringLiteral(" fps")});
    return withStored(choices, stored, QString::number(stored) + QStringLiteral(" fps"));
}

QList<RecordingPanel::Choice> RecordingPanel::resolutionChoices(qint64 stored)
{
    const QList<Choice> choices{{1280, QStringLiteral("1280 px")},
                                {1920, QStringLiteral("1920 px")},
                                {2560, QStringLiteral("2560 px")},
                                {10000, QStringLiteral("Native")}};
    return withStored(choices, stored, QString::number(stored) + QStringLiteral(" px"));
}

QString RecordingPanel::postRollDetail(double seconds)
{
    return QString::number(qint64(std::trunc(seconds))) +
           QStringLiteral(" s after the shortcut, so the failure is on video");
}

QString RecordingPanel::pauseDetail(double seconds)
{
    return QString::asprintf("%.1f", seconds) + QStringLiteral(" s of silence");
}

QString RecordingPanel::toolWheelDetail(ToolWheelStyle style)
{
    switch (style) {
    case ToolWheelStyle::pie:
        return QStringLiteral("Five tools around a dial; the wheel in the middle picks red, black, "
                              "white, yellow or purple");
    case ToolWheelStyle::classic:
        return QStringLiteral("Dark embossed segments around an eight-colour ring");
    case ToolWheelStyle::modern:
        return QStringLiteral("Flat labels around a rotary colour knob");
    }
    return {};
}

QString RecordingPanel::label(ToolWheelStyle style)
{
    switch (style) {
    case ToolWheelStyle::pie:
        return QStringLiteral("Pie");
    case ToolWheelStyle::classic:
        return QStringLiteral("Classic");
    case ToolWheelStyle::modern:
        return QStringLiteral("Modern");
    }
    return {};
}

QString RecordingPanel::label(ToastPosition position)
{
    switch (position) {
    case ToastPosition::topCenter:
        return QStringLiteral("Top center");
    case ToastPosition::topRight:
        return QStringLiteral("Top right");
    case ToastPosition::bottomRight:
        return QStringLiteral("Bottom right");
    case ToastPosition::bottomCenter:
        return QStringLiteral("Bottom center");
    }
    return {};
}

QString RecordingPanel::hideOwnWindowsDetail()
{
    return QStringLiteral("Not possible on X11: a display recording includes Tollix's own "
                          "panels, as nothing can leave windows out without a compositor");
}

QString RecordingPanel::sourceSummary(RecordingState state, const QString &sourceName,
                                      const QString &projectSource)
{
    if (state == RecordingState::recording && !sourceName.isEmpty())
        return sourceName;
    if (!projectSource.isEmpty())
        return projectSource;
    return QStringLiteral("Chosen when a recording starts");
}

QString RecordingPanel::sourceSummary() const
{
    const auto &source = m_recording.activeSource();
    const auto project = m_library.activeProject();
    return sourceSummary(m_recording.recordingState(),
                         source ? RecordingController::displayName(*source) : QString(),
                         project ? project->sourceDescription : QString());
}

QString RecordingPanel::byteCount(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString RecordingPanel::storageSummary(const StorageFigures &figures, bool measuring)
{
    QStringList parts;
    if (figures.available)
        parts.append(byteCount(*figures.available) + QStringLiteral(" available"));
    if (figures.librarySize)
        parts.append(byteCount(*figures.librarySize) + QStringLiteral(" used by recordings"));
    if (!parts.isEmpty())
        return parts.join(QStringLiteral(" · "));
    // A measurement that read nothing must not look as if it were still going.
    return measuring ? QStringLiteral("Calculating…")
                     : QStringLiteral("The library's size could not be read");
}

void RecordingPanel::measureStorage()
{
    if (m_walking)
        return;
    m_walking = true;
    m_measuring = true;
    measureWith(this);
}

QCoro::Task<void> RecordingPanel::measureWith(QPointer<RecordingPanel> panel)
{
    std::function<StorageFigures()> measure = panel->m_port.storageMeasurer();
    StorageFigures figures;
    if (measure) {
        // Awaited from a variable: a temporary future in co_await is
        // destroyed twice by this compiler.
        QFuture<StorageFigures> running = QtConcurrent::run([measure]() -> StorageFigures {
            try {
                return measure();
            } catch (const std::exception &error) {
                AppLog::store().error("Measuring the library failed: %1",
                                      QString::fromUtf8(error.what()));
                return {};
            }
        });
        figures = co_await running;
    }
    if (!panel)
        co_return;
    panel->m_walking = false;
    panel->m_measuring = false;
    panel->m_storage = figures;
    emit panel->storageChanged();
}

void RecordingPanel::toggleTalkToCapture()
{
    m_port.setTalkToCapture(!m_settings.handsFreeCapture());
}

void RecordingPanel::setSessionNarration(bool on)
{
    m_port.setSessionNarration(on);
}

} // namespace tollix
