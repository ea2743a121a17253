#pragma once

#include "app/ports/LatestPort.h"
#include "app/ports/SavedCapturePort.h"

namespace tollix {

class AppModel;

// The Latest panel's ports, answered by the model.
class ModelLatestPort final : public LatestPort, public SavedCapturePort
{
    Q_OBJECT

public:
    explicit ModelLatestPort(AppModel &model, QObject *parent = nullptr);

    const QList<BugCapture> &captures() const override;
    std::optional<BugCapture> capture(const QUuid &id) const override;
    std::optional<QString> projectName(const BugCapture &capture) const override;
    std::optional<QString> thumbnailPath(const BugCapture &capture) const override;
    RecordingState recordingState() const override;
    QString activeSourceName() const override;
    std::optional<QString> activeProjectName() const override;
    QString leaderKey() const override;
    QString markHotKeyLabel() const override;
    void selectBug(const BugCapture &capture) override;
    void openBugsWindow() override;

    std::unique_ptr<SavedCaptureState> makeSavedCaptureState(const BugCapture &capture) override;
    void saveSavedCaptureNote(const SavedCaptureState &state) override;
    void applySavedCaptureErrors(const SavedCaptureState &state) override;
    void performSavedCaptureAction(const QUuid &bugID, const QString &note, CaptureAction action,
                                   const CaptureEvidence &evidence,
                                   const QSet<QString> &attachedErrorKeys,
                                   const std::optional<FixTarget> &fixTarget) override;
    void toggleSavedCaptureDictation(SavedCaptureState &state) override;
    void stopSavedCaptureDictation(SavedCaptureState &state) override;
    void setDictationMicrophone(const std::optional<QString> &uid) override;
    void separateCapture(const InputEvent &error, const QUuid &sourceID) override;
    void muteError(const InputEvent &error) override;
    void announceErrorAttachment(bool attached) override;

private:
    AppModel &m_model;
};

} // namespace tollix
