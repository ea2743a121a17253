#pragma once

#include "app/problems/FixableProblem.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

namespace tollix {

class AppSettings;
class AppWindows;
class ToastSink;
struct BugCapture;

// The problems the user is told about and can fix, at most one per key: a
// new one comes as a toast, and each stays for the banners and chips until
// it is cleared. Main thread.
class ProblemsController : public QObject
{
    Q_OBJECT

public:
    using ProblemMap = QMap<FixableProblem::Key, FixableProblem>;
    // Opens the place where a problem is fixed (a toast's button).
    using PlaceOpener = std::function<void(const FixableProblem::Place &)>;

    // windows and toasts may be missing: that part is then not shown.
    ProblemsController(const AppSettings &settings, AppWindows *windows, ToastSink *toasts,
                       PlaceOpener openPlace, QObject *parent = nullptr);

    // The current problems, at most one per key.
    const ProblemMap &problems() const { return m_problems; }
    void setProblems(const ProblemMap &value);

    // Stores the problem under its key and tells the user with a toast
    // (when allowed and the problem is new). Permission problems are not
    // stored: they open the setup window at its permissions step. A problem
    // of the analysis provider waits until setup is complete.
    void reportProblem(const FixableProblem &problem, bool toastAllowed, double duration = 10);
    void clearProblem(FixableProblem::Key key);

    // A write of the library or the settings failed: the library problem
    // with that message.
    void reportLibraryWriteFailure(const QString &message);
    // The library problem for a capture operation ("Saving", "Deleting")
    // that failed with reason.
    void reportCaptureWriteFailure(const QString &verb, const BugCapture &capture,
                                   const QString &reason);

signals:
    // Emitted on every store or removal, even of an equal problem.
    void problemsChanged();

private:
    const AppSettings &m_settings;
    AppWindows *m_windows;
    ToastSink *m_toasts;
    PlaceOpener m_openPlace;
    ProblemMap m_problems;
};

} // namespace tollix
