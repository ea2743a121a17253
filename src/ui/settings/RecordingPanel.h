#pragma once

#include "app/ports/RecordingPort.h"
#include "input/RecordingState.h"
#include "model/ToastPosition.h"
#include "model/ToolWheelStyle.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tollix {

class ActiveRecording;
class AppSettings;
class CaptureLibrary;

// The rules of the settings window's recording page: the texts of its rows,
// the entries of its pickers, and the library's figures, measured off the
// main thread each time the page is made. Every control writes its setting
// at once; the talk switches go through the port. Main thread.
class RecordingPanel final : public QObject
{
    Q_OBJECT

public:
    // One entry of a pop-up picker.
    struct Choice
    {
        qint64 value;
        QString label;

        bool operator==(const Choice &) const = default;
    };

    RecordingPanel(RecordingPort &port, AppSettings &settings, const ActiveRecording &recording,
                   const CaptureLibrary &library, QObject *parent = nullptr);

    RecordingPort &port() const { return m_port; }
    AppSettings &settings() const { return m_settings; }
    const ActiveRecording &recording() const { return m_recording; }
    const CaptureLibrary &library() const { return m_library; }

    // "Keep the last 5 minutes locally".
    static QString bufferDetail(qint64 minutes);
    static QList<Choice> bufferChoices();
    // 5 to 30 fps, and a stored rate none of them is, in order of value.
    static QList<Choice> frameRateChoices(qint64 stored);
    // 1280, 1920 and 2560 px and Native, and a stored size none of them is.
    static QList<Choice> resolutionChoices(qint64 stored);
    static QString postRollDetail(double seconds);
    static QString pauseDetail(double seconds);
    static QString toolWheelDetail(ToolWheelStyle style);
    static QString label(ToolWheelStyle style);
    static QString label(ToastPosition position);
    static QString hideOwnWindowsDetail();

    // The source being recorded; else the project's remembered source.
    static QString sourceSummary(RecordingState state, const QString &sourceName,
                                 const QString &projectSource);
    QString sourceSummary() const;
    // Free space first, then the library's use; "Calculating…" while the
    // measurement runs and nothing is known.
    static QString storageSummary(const StorageFigures &figures, bool measuring);
    QString storageSummary() const { return storageSummary(m_storage, m_measuring); }
    static QString byteCount(qint64 bytes);

    const StorageFigures &storage() const { return m_storage; }
    bool isMeasuring() const { return m_measuring; }
    // Walks the library off the main thread; the figures arrive later.
    void measureStorage();

    // Flips talk to capture from what is stored, whatever the switch says.
    void toggleTalkToCapture();
    void setSessionNarration(bool on);

signals:
    void storageChanged();

private:
    static QCoro::Task<void> measureWith(QPointer<RecordingPanel> panel);

    RecordingPort &m_port;
    AppSettings &m_settings;
    const ActiveRecording &m_recording;
    const CaptureLibrary &m_library;
    StorageFigures m_storage;
    // Until the first measurement is back, the figures are coming.
    bool m_measuring = true;
    bool m_walking = false;
};

} // namespace tollix
