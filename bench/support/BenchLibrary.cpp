#include "support/BenchLibrary.h"

#include "model/JsonCoding.h"
#include "model/Project.h"
#include "storage/LibraryStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tollix::bench {

namespace {

double statusField(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

} // namespace

QJsonObject richCapture()
{
    QFile file(QStringLiteral(TOLLIX_BENCH_DATA_DIR "/bugs/bug.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "missing bench fixture %s\n", qPrintable(file.fileName()));
        std::abort();
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

void makeTextsDistinct(BugCapture &capture, int serial)
{
    const QString tag = QStringLiteral(" (capture %1)").arg(serial);
    capture.comment += tag;
    if (capture.report) {
        BugReport &report = *capture.report;
        for (QString *text : {&report.title, &report.summary, &report.expectedBehavior,
                              &report.actualBehavior, &report.uncertaintyNotes})
            *text += tag;
        for (QString &step : report.reproductionSteps)
            step += tag;
    }
    for (Annotation &annotation : capture.annotations)
        annotation.note += tag;
    capture.environment.setValue(QStringLiteral("00:58 of the clip, capture %1").arg(serial),
                                 QStringLiteral("captured_at"));
    for (IssueLink &link : capture.issues) {
        link.identifier = QStringLiteral("#%1").arg(serial);
        link.url = QUrl(QStringLiteral("https://github.com/acme/shop/issues/%1").arg(serial));
    }
}

QList<int> captureCounts(QStringList &arguments)
{
    QList<int> counts;
    for (qsizetype at = arguments.indexOf(QStringLiteral("--captures")); at >= 0;
         at = arguments.indexOf(QStringLiteral("--captures"))) {
        if (at + 1 < arguments.size())
            counts.append(arguments.at(at + 1).toInt());
        arguments.remove(at, std::min<qsizetype>(2, arguments.size() - at));
    }
    return counts.isEmpty() ? QList<int>{sessionCount * capturesPerSession, 50'000} : counts;
}

double residentMegabytes()
{
    return statusField("VmRSS:");
}

double peakResidentMegabytes()
{
    return statusField("VmHWM:");
}

void buildLibrary(const QString &root, int sessions, int capturesEach, Texts texts)
{
    LibraryStore store(root);
    const QJsonObject rich = richCapture();
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    QList<Project> projects;
    for (int p = 0; p < 4; ++p) {
        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Project %1").arg(p + 1);
        project.createdAt = start;
        projects.append(project);
    }
    store.saveProjects(projects);
    for (int s = 0; s < sessions; ++s) {
        Session session;
        session.id = QUuid::createUuid();
        session.startedAt = start.addSecs(s * 3600);
        session.endedAt = session.startedAt.addSecs(1800);
        session.folderName = LibraryStore::folderName(session.startedAt, session.id);
        session.projectID = projects.at(s % projects.size()).id;
        store.ensureSessionFolder(session);
        QString error;
        if (!LibraryStore::writeAtomically(*store.sessionFolder(session) + "/session.json",
                                           LibraryStore::encode(session.toJson()), &error))
            qFatal("Could not write a session: %s", qPrintable(error));
        for (int c = 1; c <= capturesEach; ++c) {
            BugCapture capture = BugCapture::fromJson(rich);
            capture.id = QUuid::createUuid();
            capture.sessionID = session.id;
            capture.number = c;
            if (texts == Texts::distinct)
                makeTextsDistinct(capture, s * capturesEach + c);
            capture.folderName = QStringLiteral("bug-%1_%2")
                                     .arg(c, 2, 10, QLatin1Char('0'))
                                     .arg(json::uuidText(capture.id).left(8));
            store.saveBug(capture, session);
        }
    }
}

} // namespace tollix::bench
