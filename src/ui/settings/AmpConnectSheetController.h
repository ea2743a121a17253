#pragma once

#include "handoff/AmpInstallation.h"
#include "model/AmpOrbSize.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

class AmpConnectPort;

// The rules of the Amp connect sheet: it finds the amp tool on this
// computer, and Save stores where it is (and, when asked, the active
// project's Amp repository and orb size). Connected means a stored path.
// Main thread.
class AmpConnectSheetController final : public QObject
{
    Q_OBJECT

public:
    AmpConnectSheetController(AmpConnectPort &port, bool showsProjectFields,
                              QObject *parent = nullptr);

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

    AmpConnectPort &m_port;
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
