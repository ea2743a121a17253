#pragma once

// A model holding the large library in memory, for the benchmarks of the
// windows that list it: 10,000 captures in sessions spread over four
// projects, each with a note and a clip. Header only: only the benchmarks
// that link the model include it.

#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "support/BenchLibrary.h"

#include "app/AppModel.h"
#include "storage/LibraryStore.h"

#include <functional>

namespace tollix::bench {

// What a benchmark changes in the common library.
struct ModelShape
{
    // Every session in the first project, which is active and selected, so
    // that its list shows all the captures.
    bool oneProject = false;
    // Called on each capture (with its session, and its index in the
    // session) before it is handed to the model.
    std::function<void(BugCapture &, const Session &, int)> finish;
    // How many captures, in sessions of capturesPerSession (the last one
    // holds what is left).
    int captures = sessionCount * capturesPerSession;
};

inline void fillModel(AppModel &model, const ModelShape &shape = {})
{
    const QDateTime start(QDate(2024, 3, 1), QTime(9, 0));
    QList<Project> projects;
    for (int i = 0; i < 4; ++i) {
        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Project %1").arg(i + 1);
        project.createdAt = start;
        projects.append(project);
    }
    QList<Session> sessions;
    QList<CaptureSummary> captures;
    // With room for new captures, as the library's loader leaves it.
    captures.reserve(shape.captures + shape.captures / 8 + 256);
    for (int s = 0; s < sessionsFor(shape.captures); ++s) {
        Session session;
        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Session %1").arg(s);
        session.startedAt = start.addSecs(3600 * s);
        session.projectID = projects[shape.oneProject ? 0 : s % projects.size()].id;
        session.folderName = LibraryStore::folderName(session.startedAt, session.id);
        sessions.append(session);
        for (int c = 0; c < capturesPerSession && captures.size() < shape.captures; ++c) {
            BugCapture capture;
            capture.id = QUuid::createUuid();
            capture.sessionID = session.id;
            capture.number = c + 1;
            capture.createdAt = session.startedAt.addSecs(60 * c);
            capture.status = c % 3 == 0   ? BugStatus::savedForLater()
                             : c % 3 == 1 ? BugStatus::analyzing()
                                          : BugStatus::analyzed();
            capture.comment = QStringLiteral("Capture %1 of session %2").arg(c).arg(s);
            capture.folderName = QStringLiteral("bug-%1").arg(c + 1);
            ClipInfo clip;
            clip.fileName = QStringLiteral("capture.mp4");
            clip.durationSeconds = 75;
            capture.clip = clip;
            if (shape.finish)
                shape.finish(capture, session, c);
            captures.append(CaptureSummary(capture));
        }
    }
    model.library().setProjects(projects);
    if (shape.oneProject)
        model.library().setActiveProjectID(projects.first().id);
    model.library().setSessions(sessions);
    model.library().setBugs(captures);
    if (shape.oneProject)
        model.bugList().setSelectedProjectID(projects.first().id);
}

} // namespace tollix::bench
