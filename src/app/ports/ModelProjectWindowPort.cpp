#include "app/ports/ModelProjectWindowPort.h"

#include "app/AppModel.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QDir>

namespace tollix {

ModelProjectWindowPort::ModelProjectWindowPort(AppModel &model, QObject *parent)
    : ProjectWindowPort(parent), m_model(model)
{
    connect(&model.library(), &CaptureLibrary::projectsChanged, this,
            &ProjectWindowPort::projectsChanged);
    connect(&model.library(), &CaptureLibrary::projectsChanged, this,
            &ProjectWindowPort::activeProjectChanged);
    connect(&model.library(), &CaptureLibrary::activeProjectIDChanged, this,
            &ProjectWindowPort::activeProjectChanged);
    connect(&model.library(), &CaptureLibrary::bugsChanged, this,
            &ProjectWindowPort::capturesChanged);
    connect(&model.library(), &CaptureLibrary::sessionsChanged, this,
            &ProjectWindowPort::sessionsChanged);
    connect(&model.settings(), &AppSettings::leaderKeyChanged, this,
            &ProjectWindowPort::leaderKeyChanged);
}

const QList<Project> &ModelProjectWindowPort::projects() const
{
    return m_model.library().projects();
}

std::optional<Project> ModelProjectWindowPort::activeProject() const
{
    return m_model.library().activeProject();
}

void ModelProjectWindowPort::setActiveProjectID(const QUuid &id)
{
    m_model.library().setActiveProjectID(id);
}

const QList<BugCapture> &ModelProjectWindowPort::captures() const
{
    return m_model.library().bugs();
}

std::optional<BugCapture> ModelProjectWindowPort::capture(const QUuid &id) const
{
    return m_model.library().bug(id);
}

QList<BugCapture> ModelProjectWindowPort::visibleCaptures(const QUuid &projectID) const
{
    return m_model.bugList().visibleBugsInProject(projectID);
}

std::optional<QString> ModelProjectWindowPort::thumbnailPath(const BugCapture &capture) const
{
    if (!capture.thumbnailFileName)
        return std::nullopt;
    const std::optional<Session> session = m_model.library().session(capture.sessionID);
    if (!session)
        return std::nullopt;
    const std::optional<QString> folder = m_model.store().bugFolderPath(capture, *session);
    if (!folder)
        return std::nullopt;
    return QDir(*folder).filePath(*capture.thumbnailFileName);
}

std::optional<QString> ModelProjectWindowPort::captureProjectName(const BugCapture &capture) const
{
    if (const auto owner = m_model.library().session(capture.sessionID)) {
        if (const auto project = m_model.library().projectForSession(*owner))
            return project->name;
    }
    return std::nullopt;
}

int ModelProjectWindowPort::savedForLaterCount(const QUuid &projectID) const
{
    return int(m_model.bugList().savedForLaterBugsInProject(projectID).size());
}

void ModelProjectWindowPort::revealCapture(const BugCapture &capture)
{
    m_model.bugList().revealBug(capture);
}

void ModelProjectWindowPort::showInBugsWindow(const BugCapture &capture)
{
    m_model.bugList().selectBug(capture);
    m_model.openBugsWindow();
}

void ModelProjectWindowPort::openNewProject()
{
    m_model.openNewProjectWindow();
}

QString ModelProjectWindowPort::leaderKey() const
{
    return m_model.settings().leaderKey();
}

ToastPosition ModelProjectWindowPort::toastPosition() const
{
    return m_model.settings().toastPosition();
}

QByteArray ModelProjectWindowPort::windowGeometry() const
{
    return QByteArray::fromBase64(m_model.settings().projectWindowGeometry().toLatin1());
}

void ModelProjectWindowPort::setWindowGeometry(const QByteArray &geometry)
{
    m_model.settings().setProjectWindowGeometry(QString::fromLatin1(geometry.toBase64()));
}

} // namespace tollix
