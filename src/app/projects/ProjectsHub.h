#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// What the projects need of the rest of the model: the sessions a deleted
// project leaves behind, the recording that pins its project, and the
// library's unsaved writes they share. Main thread.
class ProjectsHub
{
public:
    virtual ~ProjectsHub() = default;

    // The project the running recording belongs to; none when nothing records.
    virtual std::optional<QUuid> recordingProjectID() const = 0;
    // Moves the sessions of project from into project to and writes each;
    // one whose write fails is kept for a later try. Gives the last
    // failure's description.
    virtual std::optional<QString> moveSessions(const QUuid &from, const QUuid &to) = 0;
    // Asks for a later try of everything still unsaved.
    virtual void scheduleUnsavedRetry() = 0;
    // Tries everything still unsaved now (a write has just succeeded).
    virtual void retryUnsavedWrites() = 0;
    // Makes the message the library problem the user is told about.
    virtual void reportLibraryWriteFailure(const QString &message) = 0;
    // The model's clock, which dates new projects.
    virtual QDateTime now() const = 0;
};

} // namespace tollix
