#pragma once

#include "handoff/AmpInstallation.h"
#include "model/AmpOrbSize.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace tollix {

class AppSettings;
class CaptureLibrary;

// The rules of the Amp connect sheet: it finds the amp tool on this
// computer, and Save stores where it is (and, when asked, the active
// project's Amp repository and orb size). Connected means a stored path.
// Main thread.
class AmpConnectSheetController final : public QObject
{
    Q_OBJECT

public:
    // Searches for the amp tool and runs it once, off the main thread.
    // Throws TrackerError with what is wrong and how to fix it.
    using Detector = std::function<QCoro::Task<AmpInstallation>()>;

    AmpConnectSheetController(AppSettings &settings, CaptureLibrary &library, Detector detect,
                              bool showsProjectFields, QObject *parent = nullptr);

    // The search on this computer, whatever path is stored.
    static QCoro::Task<AmpInstallation> detectOnThisComputer();

    bool isChecking() const { return m_checking; }
    const std::optional<AmpInstallation> &installation() const { return m_installation; }
    // What the tool row says while nothing was found.
    QString notFoundText() const;
    bool isConnected() const;
    QString title() const;
    bool canSave() const { return m_installation.has_value(); }
    // The edited project's name; none without project fields or once the
    // project is gone.
    std::optional<QString> projectName() const;
    const QString &repository() const { return m_repository; }
    void setRepository(const QString &repository) { m_repository = repository; }
    AmpOrbSize orbSize() const { return m_orbSize; }
    void setOrbSize(AmpOrbSize size) { m_orbSize = size; }

    // When the sheet shows: the active project's fields, then a check.
    void appeared();
    // "Check Again"; offered only while nothing is found.
    void check();
    // Each ends the sheet.
    void save();
    void disconnectAmp();
    void cancel();

    static QString subtitle();

signals:
    void changed();
    void done();

private:
    void loadProject();

    AppSettings &m_settings;
    CaptureLibrary &m_library;
    Detector m_detect;
    bool m_showsProjectFields;
    bool m_checking = true;
    quint64 m_check = 0;
    std::optional<AmpInstallation> m_installation;
    std::optional<QString> m_problem;
    std::optional<QUuid> m_projectID;
    QString m_repository;
    AmpOrbSize m_orbSize = AmpOrbSize::medium;
};

} // namespace tollix
