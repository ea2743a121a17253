// A stand-in for the Bugs window in the report pane's typing test: shows the
// pane of one capture on the display with its title field focused and the
// caret at the start, and keeps saving that capture from the model while the
// user types. Prints "ready WINDOW_ID"; on "report" prints the title field's
// text, its caret position and the title the model holds, separated by "|";
// on "quit" exits.
// Usage: tollix_report_pane_host LIBRARY_ROOT

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "platform/clock/TimerSource.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/report/PlainTextField.h"
#include "ui/report/ReportEditorView.h"
#include "ui/report/ReportPane.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTextCursor>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

using namespace tollix;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tollix_report_pane_host LIBRARY_ROOT\n");
        return 2;
    }
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    const LibraryStore store{QString::fromLocal8Bit(argv[1])};
    AppModel::Services services;
    services.timers = &platform::TimerSource::system();
    AppModel model(settings, store, services, false);

    Session session;
    session.id = QUuid::createUuid();
    session.name = QStringLiteral("Typing");
    session.startedAt = QDateTime::currentDateTime();
    session.folderName = LibraryStore::folderName(session.startedAt, session.id);
    store.ensureSessionFolder(session);
    model.library().setSessions({session});
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = session.id;
    capture.number = 1;
    capture.createdAt = session.startedAt;
    capture.folderName = QStringLiteral("bug-01");
    capture.report = BugReport{};
    capture.report->title = QStringLiteral("Title");
    model.library().setWholeBugs({capture});

    ReportPane pane({model.library(), settings, model.captureEvents(), model.analysis(),
                     model.bugEdits(), model.bugFiles(), model.voiceNotes(), model.narration()},
                    capture.id, {});
    pane.editor()->editorModel().setEditing(true);
    pane.resize(420, 700);
    pane.show();
    pane.activateWindow();
    PlainTextField *title = pane.editor()->titleField();
    title->setFocus();
    title->moveCursor(QTextCursor::Start);

    // The model stores and writes the capture again and again under the field.
    qint64 saves = 0;
    QTimer saving;
    QObject::connect(&saving, &QTimer::timeout, &model, [&] {
        if (auto stored = model.library().bug(capture.id)) {
            stored->comment = QString::number(++saves);
            model.library().updateBug(*stored);
        }
    });
    saving.start(30);

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            QCoreApplication::quit();
            return;
        }
        if (line == "report") {
            const auto stored = model.library().bug(capture.id);
            std::printf("%s|%d|%s\n", qPrintable(title->text()), title->textCursor().position(),
                        qPrintable(stored && stored->report ? stored->report->title : QString()));
            std::fflush(stdout);
        }
    });

    QTimer::singleShot(0, &app, [&] {
        std::printf("ready %llu\n", static_cast<unsigned long long>(pane.window()->winId()));
        std::fflush(stdout);
    });
    return app.exec();
}
