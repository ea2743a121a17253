#pragma once

#include "app/filing/FilingHub.h"
#include "support/FindByID.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QPromise>

#include <QCoro/QCoroFuture>

#include <exception>
#include <memory>

namespace tollix::test {

// The rest of the model as filing sees it: captures, sessions and projects
// in memory, problems kept by key, and GitHub filings that wait until the
// test ends them.
class FakeFilingHub final : public FilingHub
{
public:
    // One GitHub filing the controller started and the test has yet to end.
    struct GitHubFiling
    {
        QUuid id;
        std::shared_ptr<QPromise<IssueLink>> promise;
    };

    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        return test::withID(captures, id);
    }
    QList<BugCapture> bugs() const override { return captures; }
    void updateBug(const BugCapture &capture) override
    {
        for (BugCapture &kept : captures)
            if (kept.id == capture.id)
                kept = capture;
    }
    std::optional<Session> session(const QUuid &id) const override
    {
        return test::withID(sessions, id);
    }
    std::optional<Project> projectForSession(const Session &session) const override
    {
        for (const Project &project : projectList)
            if (project.id == session.projectID)
                return project;
        return projectList.isEmpty() ? std::nullopt : std::optional<Project>(projectList.first());
    }
    QList<Project> projects() const override { return projectList; }
    void editProject(const QUuid &id, const std::function<void(Project &)> &change) override
    {
        for (Project &project : projectList)
            if (project.id == id)
                change(project);
        editedProjects.append(id);
    }
    QList<InputEvent> events(const BugCapture &) override { return {}; }
    std::optional<QString> evidenceImageURL(const BugCapture &) const override
    {
        return std::nullopt;
    }
    std::optional<QString> evidenceClipURL(const BugCapture &) const override
    {
        return std::nullopt;
    }
    QCoro::Task<IssueLink> fileGitHubIssue(QUuid id) override
    {
        auto promise = std::make_shared<QPromise<IssueLink>>();
        promise->start();
        gitHubFilings.append({id, promise});
        return result(promise->future());
    }
    void reportProblem(const FixableProblem &problem, bool toastAllowed, double) override
    {
        problems.insert(problem.key, problem);
        problemToasts += toastAllowed;
    }
    void clearProblem(FixableProblem::Key key) override { problems.remove(key); }
    // Masks the one secret the tests use.
    QString redactedFailure(const QString &text) const override
    {
        return QString(text).replace(secret, QStringLiteral("•••"));
    }

    // Ends the GitHub filing at index with link, held by its capture as
    // GitHub's filing leaves it.
    void fileOnGitHub(qsizetype index, const IssueLink &link)
    {
        const GitHubFiling filing = gitHubFilings.at(index);
        if (auto capture = bug(filing.id)) {
            capture->issues.append(link);
            updateBug(*capture);
        }
        filing.promise->addResult(link);
        filing.promise->finish();
    }
    void failOnGitHub(qsizetype index, std::exception_ptr failure)
    {
        const GitHubFiling &filing = gitHubFilings.at(index);
        filing.promise->setException(failure);
        filing.promise->finish();
    }

    QList<BugCapture> captures;
    QList<Session> sessions;
    QList<Project> projectList;
    QList<QUuid> editedProjects;
    QList<GitHubFiling> gitHubFilings;
    QMap<FixableProblem::Key, FixableProblem> problems;
    int problemToasts = 0;
    QString secret = QStringLiteral("ghp_secret");

private:
    static QCoro::Task<IssueLink> result(QFuture<IssueLink> future)
    {
        const IssueLink link = co_await future;
        co_return link;
    }
};

} // namespace tollix::test
