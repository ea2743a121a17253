#include "app/AppModel.h"

#include "app/AgentScanController.h"
#include "app/AppWindows.h"
#include "app/MarkupController.h"
#include "app/NarrationController.h"
#include "app/SpeechEngines.h"
#include "app/Toast.h"
#include "app/VoiceNoteController.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

namespace tollix {

namespace {

struct PastedScreenshot
{
    QString name;
    QImage image;
};

// Runs on a pool thread: encodes each picture and writes it into the folder;
// the names written.
QStringList writePastedScreenshots(const QList<PastedScreenshot> &pictures, const QString &folder)
{
    QStringList written;
    for (const PastedScreenshot &picture : pictures) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.image.save(&buffer, "PNG")) {
            AppLog::app().error(QStringLiteral("Could not encode a pasted screenshot"));
            continue;
        }
        QString error;
        if (LibraryStore::writeAtomically(folder + QLatin1Char('/') + picture.name, png, &error))
            written.append(picture.name);
        else
            AppLog::app().error("Could not save a pasted screenshot: %1", error);
    }
    return written;
}

} // namespace

AppModel::FixTargetChoices AppModel::fixTargetChoices()
{
    m_agentScan->warmUpAgentScan(now());
    FixTargetChoices choices;
    choices.targets =
        FixTarget::choices(!m_settings.ampCLIPath().isEmpty(), m_agentScan->installedAgentIDs());
    choices.preferred = FixTarget::preferred(choices.targets, m_settings.analysisAgentID());
    return choices;
}

std::optional<FixTarget> AppModel::defaultFixTarget(const QList<FixTarget> &targets) const
{
    if (const std::optional<Project> project = activeProject()) {
        if (project->fixTarget && targets.contains(*project->fixTarget))
            return project->fixTarget;
    }
    if (const auto remembered = FixTarget::fromString(m_settings.quickWindowLastFixTarget())) {
        if (targets.contains(*remembered))
            return remembered;
    }
    return FixTarget::preferred(targets, m_settings.analysisAgentID());
}

AppModel::MicrophoneChoices AppModel::dictationMicrophones() const
{
    MicrophoneChoices choices;
    choices.devices = m_microphoneLister ? m_microphoneLister() : AudioInputDevices::list();
    const QString setting = m_settings.dictationMicrophoneUID();
    for (const AudioInputDevices::Device &device : choices.devices) {
        if (!setting.isEmpty() && device.id == setting)
            choices.chosen = setting;
    }
    return choices;
}

std::unique_ptr<QuickCaptureState> AppModel::newQuickCaptureState(const QUuid &bugID, qint64 number,
                                                                  double bufferSeconds)
{
    std::unique_ptr<QuickCaptureState> state = quickCaptureState(bugID, number, bufferSeconds);
    prepareQuickCaptureState(*state);
    return state;
}

void AppModel::prepareQuickCaptureState(QuickCaptureState &state)
{
    state.setFixTargets(fixTargetChoices().targets);
    const std::optional<Project> project = activeProject();
    const QuickActionSelection selection{
        project ? project->defaultAction : state.selection().action, false};
    state.setSelection(selection);
    const std::optional<FixTarget> target = defaultFixTarget(state.fixTargets());
    state.setDefaultSelection(selection);
    state.setFixTarget(target);
    state.setDefaultFixTarget(target);
    const MicrophoneChoices microphones = dictationMicrophones();
    state.setMicrophones(microphones.devices);
    state.setMicrophoneUID(microphones.chosen);
    state.setDictatesOnOpen(m_narration->handsFreeActive());

    QPointer<AppModel> model(this);
    const QUuid bugID = state.bugID();
    state.setOnDictationSend([model, bugID] {
        // The sender checks that the window still shows this capture.
        if (model && model->m_services.windows)
            model->m_services.windows->sendQuickWindow(bugID);
    });
}

QuickProjectDefaults AppModel::quickProjectDefaults(const QuickCaptureState &state) const
{
    std::optional<Session> owner = m_activeSessionID ? session(*m_activeSessionID) : std::nullopt;
    if (!owner) {
        if (const std::optional<BugCapture> capture = bug(state.bugID()))
            owner = session(capture->sessionID);
    }
    const std::optional<Project> project = activeProject();
    std::optional<QString> detail;
    if (project)
        detail = project->name;
    else if (owner)
        detail = owner->name;

    QuickProjectDefaults defaults;
    defaults.context = QuickCaptureState::contextLine(
        owner ? owner->sourceDescription : std::optional<QString>(), detail);
    defaults.action = project ? project->defaultAction : CaptureAction::issue;
    defaults.fixTarget = defaultFixTarget(state.fixTargets());
    return defaults;
}

QuickWindowActions AppModel::makeQuickWindowActions()
{
    QPointer<AppModel> model(this);
    QuickWindowActions actions;
    actions.commit = [model](QuickCaptureState &state) {
        if (model)
            model->commitQuickCapture(state);
    };
    actions.toggleDictation = [model](QuickCaptureState &state) {
        if (!model)
            return;
        if (!state.isDictating()) {
            state.setSendWhenDictationEnds(false);
            model->m_voiceNotes->startDictation(state);
        } else {
            model->m_voiceNotes->stopDictation(state);
        }
    };
    actions.holdDictation = [model](QuickCaptureState &state, bool down) {
        if (!model)
            return;
        state.setSendWhenDictationEnds(true);
        if (down) {
            if (!state.isDictating())
                model->m_voiceNotes->startDictation(state);
        } else {
            model->m_voiceNotes->stopDictation(state);
        }
    };
    actions.selectMicrophone = [model](QuickCaptureState &state,
                                       const std::optional<QString> &uid) {
        if (!model)
            return;
        model->m_settings.setDictationMicrophoneUID(uid.value_or(QString()));
        state.setMicrophoneUID(uid);
    };
    actions.markup = [model] {
        if (model)
            model->toggleMarkupFromQuickWindow(
                QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
    };
    actions.openMarkupStrip = [model](const QRect &keyRect, const QRect &windowFrame) {
        if (!model)
            return;
        if (model->m_recordingState == RecordingState::recording && model->m_services.windows)
            model->m_services.windows->openMarkupStrip(keyRect, windowFrame);
        else
            model->toggleMarkupFromQuickWindow(false);
    };
    actions.activeProjectID = [model]() -> std::optional<QUuid> {
        return model ? model->activeProjectID() : std::nullopt;
    };
    actions.projectDefaults =
        [model](QuickCaptureState &state) -> std::optional<QuickProjectDefaults> {
        if (!model)
            return std::nullopt;
        return model->quickProjectDefaults(state);
    };
    return actions;
}

void AppModel::toggleMarkupFromQuickWindow(bool keepOn)
{
    MarkupController &markup = *m_markup;
    if (markup.isDrawing()) {
        markup.setDrawingActive(false);
        return;
    }
    // Drawing needs a recording; setDrawingActive says so itself.
    markup.setSketchOnce(!keepOn);
    markup.setDrawingActive(true);
}

QStringList AppModel::savePastedScreenshots(const QList<QImage> &images, const BugCapture &capture)
{
    if (images.isEmpty())
        return {};
    const std::optional<Session> owner = session(capture.sessionID);
    if (!owner)
        return {};
    try {
        m_store.bugFolder(capture, *owner);
    } catch (const LibraryError &) {
        // Each write reports its own failure.
    }
    const std::optional<QString> folder = m_store.bugFolderPath(capture, *owner);
    if (!folder)
        return {};
    QList<PastedScreenshot> pictures;
    QStringList names;
    const qsizetype listed = capture.pastedImageFileNames.size();
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (images.at(i).isNull())
            continue;
        const QString name = QStringLiteral("pasted-%1.png").arg(listed + i + 1);
        pictures.append({name, images.at(i)});
        names.append(name);
    }
    if (pictures.isEmpty())
        return {};
    // A screen-sized PNG takes a visible moment to encode: the capture lists
    // the names now and loses the ones that could not be written.
    const QString into = *folder;
    QtConcurrent::run([pictures, into] {
        return writePastedScreenshots(pictures, into);
    }).then(this, [this, id = capture.id, names](const QStringList &written) {
        dropUnwrittenScreenshots(id, names, written);
    });
    return names;
}

void AppModel::dropUnwrittenScreenshots(const QUuid &id, const QStringList &planned,
                                        const QStringList &written)
{
    if (written.size() == planned.size())
        return;
    std::optional<BugCapture> capture = bug(id);
    if (!capture)
        return;
    qsizetype dropped = 0;
    for (const QString &name : planned) {
        if (!written.contains(name))
            dropped += capture->pastedImageFileNames.removeAll(name);
    }
    if (dropped > 0)
        updateBug(*capture);
}

} // namespace tollix
