// The real application for the settings window's display tests: once the
// library is loaded it opens the settings window the way the tray menu's
// "Settings…" does and prints "shown". Then it prints what a person would
// see change: "section <name>", "search open" and "search closed",
// "switcher open" and "switcher closed", "focus <view>" for the view that
// takes the keyboard (its name, else its class), "active <project>",
// "agent ok <text>", "agent failed <text>" or "agent checking" for the
// analysis agent's status, "hidden" when the window goes, "recording" once
// a recording runs and "problem <title> | <message>" for each problem the
// model raises.
//
// It answers the test's lines on stdin:
// - "section <name>" shows a section;
// - "record" starts recording the active project's source;
// - "texts" prints the texts of the shown sheets and dialogs, a line
//   "text <text>" each, then "texts end";
// - "where <part>" prints "at <x> <y> <shown> <window>": the part's centre
//   on the screen, whether it shows there (scrolled into view first) and
//   its X window; or "at none". A part is "recorder <capture|toolWheel>",
//   "port", "button <text>" (of any shown window of the application),
//   "button <text> in <row>" (a row by its object name, or the row of a
//   label), "field <name>" (a text field by its accessible name,
//   placeholder, object name or form label), "combo <label>" (a pop-up
//   list by its accessible name or form label), "label <text>" or
//   "menu <text>" (an item of the open pop-up menu).

#include "../display/ApplicationHostStart.h"
#include "../display/StdinLines.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"

#include "app/AppModel.h"
#include "app/analysis/AnalysisController.h"
#include "app/problems/FixableProblem.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/RecordingController.h"
#include "model/ProjectSection.h"
#include "storage/AppSettings.h"
#include "ui/project/ProjectWindow.h"
#include "ui/settings/AgentHandoffSettingsView.h"
#include "ui/settings/HotKeyRecorderView.h"
#include "ui/shell/TollixApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QSet>

#include <cstdio>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

using namespace tollix;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Prints the window's hiding.
class HideWatch final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            say(QStringLiteral("hidden"));
        return QObject::eventFilter(watched, event);
    }
};

// The first shown widget of type T in the application's shown windows that
// fits.
template<class T> T *findShown(const std::function<bool(T *)> &fits)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (T *each : top->findChildren<T *>())
            if (each->isVisible() && fits(each))
                return each;
    }
    return nullptr;
}

QString plainText(const QAbstractButton *button)
{
    return QString(button->text()).remove(u'&');
}

// The button reading text in the row named row (its object name) or in the
// row of the label reading row: the nearest box around the label that holds
// such a button.
QAbstractButton *buttonBeside(const QString &text, const QString &row)
{
    QWidget *named =
        findShown<QWidget>([&row](QWidget *each) { return each->objectName() == row; });
    QLabel *label = findShown<QLabel>([&row](QLabel *each) { return each->text() == row; });
    QWidget *start = named ? named : label ? label->parentWidget() : nullptr;
    for (QWidget *box = start; box; box = box->parentWidget()) {
        for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
            if (button->isVisible() && plainText(button) == text)
                return button;
    }
    return nullptr;
}

// The shown control of type T whose form row is labelled name.
template<class T> T *labelled(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QFormLayout *form : top->findChildren<QFormLayout *>()) {
            for (int row = 0; row < form->rowCount(); ++row) {
                QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
                QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
                auto *text = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
                auto *control = field ? qobject_cast<T *>(field->widget()) : nullptr;
                if (text && control && control->isVisible() &&
                    QString(text->text()).remove(u'&') == name)
                    return control;
            }
        }
    }
    return nullptr;
}

// A text field by its accessible name, placeholder, object name or the
// label of its form row.
QLineEdit *fieldNamed(const QString &name)
{
    if (QLineEdit *field = findShown<QLineEdit>([&name](QLineEdit *each) {
            return each->accessibleName() == name || each->placeholderText() == name ||
                   each->objectName() == name;
        }))
        return field;
    return labelled<QLineEdit>(name);
}

QWidget *partNamed(const QString &part)
{
    const QString kind = part.section(u' ', 0, 0);
    const QString name = part.section(u' ', 1);
    if (kind == u"recorder") {
        const auto target = name == u"toolWheel" ? HotKeyRecorderController::Target::toolWheel
                                                 : HotKeyRecorderController::Target::capture;
        return findShown<HotKeyRecorderView>(
            [target](HotKeyRecorderView *view) { return view->controller().target() == target; });
    }
    if (kind == u"port") {
        AgentHandoffSettingsView *page =
            findShown<AgentHandoffSettingsView>([](AgentHandoffSettingsView *) { return true; });
        return page ? page->portField() : nullptr;
    }
    if (kind == u"button") {
        const qsizetype in = name.indexOf(QStringLiteral(" in "));
        if (in >= 0)
            return buttonBeside(name.left(in), name.mid(in + 4));
        return findShown<QAbstractButton>([&name](QAbstractButton *button) {
            return plainText(button) == name || button->accessibleName() == name;
        });
    }
    if (kind == u"field")
        return fieldNamed(name);
    if (kind == u"combo") {
        if (QComboBox *combo = findShown<QComboBox>(
                [&name](QComboBox *each) { return each->accessibleName() == name; }))
            return combo;
        return labelled<QComboBox>(name);
    }
    if (kind == u"label")
        return findShown<QLabel>([&name](QLabel *label) { return label->text() == name; });
    return nullptr;
}

// The item reading text in the open pop-up menu, and where it lies there.
std::optional<std::pair<QMenu *, QRect>> menuItem(const QString &text)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *menu = qobject_cast<QMenu *>(top);
        if (!menu || !menu->isVisible())
            continue;
        for (QAction *action : menu->actions())
            if (QString(action->text()).remove(u'&') == text)
                return std::pair{menu, menu->actionGeometry(action)};
    }
    return std::nullopt;
}

void answerWhere(const QString &part)
{
    QWidget *widget = nullptr;
    QRect area;
    if (part.startsWith(QStringLiteral("menu "))) {
        if (const auto item = menuItem(part.mid(5)))
            std::tie(widget, area) = *item;
    } else if ((widget = partNamed(part))) {
        for (QWidget *above = widget->parentWidget(); above; above = above->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(above))
                scroll->ensureWidgetVisible(widget);
        area = widget->rect();
    }
    if (!widget) {
        say(QStringLiteral("at none"));
        return;
    }
    const QPoint centre = area.center();
    const QPoint at = widget->mapToGlobal(centre);
    const bool shown = widget->visibleRegion().contains(centre);
    say(QStringLiteral("at %1 %2 %3 %4")
            .arg(at.x())
            .arg(at.y())
            .arg(shown ? 1 : 0)
            .arg(widget->window()->winId()));
}

// The texts of the shown labels and buttons of every shown window but the
// settings window itself (its sheets and dialogs), then "texts end".
void sayTexts()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || qobject_cast<ProjectWindow *>(top))
            continue;
        for (QWidget *each : top->findChildren<QWidget *>()) {
            if (!each->isVisible())
                continue;
            if (auto *label = qobject_cast<QLabel *>(each); label && !label->text().isEmpty())
                say(QStringLiteral("text ") + label->text().simplified());
            else if (auto *button = qobject_cast<QAbstractButton *>(each))
                say(QStringLiteral("text [") + plainText(button) +
                    (button->isEnabled() ? QStringLiteral("]") : QStringLiteral("] (off)")));
        }
    }
    say(QStringLiteral("texts end"));
}

} // namespace

int main(int argc, char **argv)
{
    test::playClipsThroughFfmpeg();
    QApplication app(argc, argv);
    test::nameAsTheApplication(app);

    TollixApplication application(AppSettings::shared(), nullptr);
    application.launch();
    AppModel &model = application.model();
    HideWatch hides;
    QPointer<ProjectWindow> shownWindow;
    bool shown = false;
    const auto showWhenLoaded = [&] {
        if (shown || !model.libraryLoaded())
            return;
        shown = true;
        application.windows().showProjectWindow(std::nullopt);
        auto *window =
            qobject_cast<ProjectWindow *>(application.windows().existingWindow("project"));
        if (!window) {
            say(QStringLiteral("no window"));
            return;
        }
        shownWindow = window;
        ProjectWindowState &state = window->state();
        QObject::connect(&state, &ProjectWindowState::sectionChanged, window,
                         [&state] { say(QStringLiteral("section ") + toText(state.section())); });
        QObject::connect(&state, &ProjectWindowState::searchOpenChanged, window, [&state] {
            say(state.searchOpen() ? QStringLiteral("search open")
                                   : QStringLiteral("search closed"));
        });
        QObject::connect(&state, &ProjectWindowState::switcherOpenChanged, window, [&state] {
            say(state.switcherOpen() ? QStringLiteral("switcher open")
                                     : QStringLiteral("switcher closed"));
        });
        QObject::connect(&app, &QApplication::focusChanged, window, [](QWidget *, QWidget *now) {
            if (now)
                say(QStringLiteral("focus ") +
                    (now->objectName().isEmpty() ? QString::fromUtf8(now->metaObject()->className())
                                                 : now->objectName()));
        });
        QObject::connect(
            &model.analysis(), &AnalysisController::analysisAgentStatusChanged, window, [&model] {
                if (const auto &status = model.analysis().analysisAgentStatus())
                    say(QStringLiteral("agent ") +
                        (status->state() == AgentStatus::State::ok ? QStringLiteral("ok ")
                         : status->state() == AgentStatus::State::failed
                             ? QStringLiteral("failed ")
                             : QStringLiteral("checking")) +
                        status->text());
            });
        QObject::connect(&model.library(), &CaptureLibrary::activeProjectIDChanged, window,
                         [&model] {
                             if (const auto active = model.library().activeProject())
                                 say(QStringLiteral("active ") + active->name);
                         });
        window->installEventFilter(&hides);
        say(QStringLiteral("shown section ") + toText(state.section()));
    };
    QObject::connect(&model, &AppModel::libraryLoadedChanged, &model, showWhenLoaded);

    QObject::connect(&model.activeRecording(), &ActiveRecording::recordingStateChanged, &model,
                     [&model] {
                         if (model.activeRecording().recordingState() == RecordingState::recording)
                             say(QStringLiteral("recording"));
                     });
    QSet<QString> problemsSaid;
    QObject::connect(&model.fixableProblems(), &ProblemsController::problemsChanged, &model, [&] {
        QSet<QString> now;
        for (const FixableProblem &problem : model.fixableProblems().problems()) {
            const QString line = problem.title + QStringLiteral(" | ") + problem.message;
            now.insert(line);
            if (!problemsSaid.contains(line))
                say(QStringLiteral("problem ") + line);
        }
        problemsSaid = now;
    });

    const auto showSection = [&shownWindow](const QString &name) {
        const std::optional<ProjectSection> section = fromText<ProjectSection>(name);
        if (section && shownWindow)
            shownWindow->showSection(*section);
    };
    test::answerStdinLines(app, [&](const QString &line) {
        if (line.startsWith(QStringLiteral("where ")))
            answerWhere(line.mid(6));
        else if (line == u"texts")
            sayTexts();
        else if (line == u"record")
            model.recording().startRecordingWithProjectSource();
        else if (line.startsWith(QStringLiteral("section ")))
            showSection(line.mid(8));
    });

    showWhenLoaded();
    return app.exec();
}
