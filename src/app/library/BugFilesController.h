#pragma once

#include "model/BugCapture.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace tollix {

class AppSettings;
class CaptureEventsController;
class CaptureLibrary;
class LibraryStore;
class ProblemsController;

// A capture's files: where its voice note and evidence lie, removing them,
// the clip's trim, filing it in GitHub, exporting its bundle and showing it
// in the file manager. Main thread.
class BugFilesController : public QObject
{
    Q_OBJECT

public:
    // revealFile shows a file or folder selected in the file manager; none:
    // nothing is shown.
    BugFilesController(CaptureLibrary &library, ProblemsController &problems,
                       CaptureEventsController &captureEvents, const LibraryStore &store,
                       AppSettings &settings, std::function<void(const QString &path)> revealFile,
                       QObject *parent = nullptr);

    // Where the capture's voice note, evidence clip or evidence still lies,
    // whether or not the file exists; none without the name or the session.
    std::optional<QString> voiceNoteURL(const BugCapture &capture) const;
    std::optional<QString> evidenceClipURL(const BugCapture &capture) const;
    std::optional<QString> evidenceImageURL(const BugCapture &capture) const;
    // Removes the capture's voice note file and forgets it.
    void deleteVoiceNote(const QUuid &id);
    // Removes the item of that plain name inside folder; a failure is ignored.
    static void removeFile(const std::optional<QString> &fileName, const QString &folder);
    // Keeps start..end of the clip, clamped to it and at least half a
    // second long where the clip allows.
    void setTrim(const QUuid &id, double start, double end);
    // The labels of a comma-separated text, trimmed, without empty ones.
    static QStringList issueLabels(const QString &text);
    // Files the capture in its project's GitHub repository. Throws
    // IssueTrackerError ("Bug not found" for an unknown capture) and the
    // tracker's errors.
    QCoro::Task<IssueLink> fileGitHubIssue(QUuid id);
    // Writes the capture's bundle folder into destination and returns its
    // path. Throws IssueTrackerError ("Bug not found") and FileError.
    QCoro::Task<QString> exportBugBundle(QUuid id, QString destination);
    // Shows the capture's clip, else its folder, in the file manager.
    void revealInFinder(const QUuid &id);

private:
    // The capture's folder; none when its session is unknown.
    std::optional<QString> captureFolder(const BugCapture &capture) const;
    std::optional<QString> bugFileURL(const BugCapture &capture,
                                      const std::optional<QString> &fileName) const;

    CaptureLibrary &m_library;
    ProblemsController &m_problems;
    CaptureEventsController &m_captureEvents;
    const LibraryStore &m_store;
    AppSettings &m_settings;
    std::function<void(const QString &path)> m_revealFile;
};

} // namespace tollix
