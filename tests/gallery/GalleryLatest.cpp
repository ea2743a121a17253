#include "GalleryPages.h"

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/SavedCaptureState.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/latest/LatestInboxController.h"
#include "ui/latest/LatestInboxView.h"
#include "ui/latest/LatestPanelState.h"
#include "ui/latest/LatestPanelView.h"
#include "ui/latest/LatestPlacement.h"
#include "ui/latest/SavedCaptureView.h"
#include "ui/latest/SavedMenuPopup.h"
#include "ui/quick/QuickFixTargetMenu.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace tollix::gallery {

namespace {

// A model over a throw-away library, holding two projects' captures in
// every state the Latest panel lists.
struct Fixture
{
    QTemporaryDir folder;
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    AppSettings settings{defaults};
    LibraryStore store{folder.filePath(QStringLiteral("library"))};
    AppModel model{settings, store, AppModel::Services{}};
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(14, 3));

    Session session(const QString &project)
    {
        Project made;
        made.id = QUuid::createUuid();
        made.name = project;
        made.createdAt = now;
        QList<Project> projects = model.library().projects();
        projects.append(made);
        model.library().setProjects(projects);
        Session recorded;
        recorded.id = QUuid::createUuid();
        recorded.name = project;
        recorded.startedAt = now.addSecs(-3600);
        recorded.projectID = made.id;
        recorded.folderName = LibraryStore::folderName(recorded.startedAt, recorded.id);
        QList<Session> sessions = model.library().sessions();
        sessions.append(recorded);
        model.library().setSessions(sessions);
        return recorded;
    }

    BugCapture add(const Session &owner, qint64 number, const BugStatus &status,
                   const QString &note, int minutesAgo, double clipSeconds = 75)
    {
        BugCapture capture;
        capture.id = QUuid::createUuid();
        capture.sessionID = owner.id;
        capture.number = number;
        capture.createdAt = now.addSecs(-60 * minutesAgo);
        capture.status = status;
        capture.comment = note;
        capture.folderName = QStringLiteral("bug-%1").arg(number);
        if (clipSeconds > 0) {
            ClipInfo clip;
            clip.fileName = QStringLiteral("capture.mp4");
            clip.durationSeconds = clipSeconds;
            capture.clip = clip;
        }
        QList<CaptureSummary> bugs = model.library().bugs();
        bugs.append(CaptureSummary(capture));
        model.library().setBugs(bugs);
        return capture;
    }

    // In memory only: the gallery writes no records.
    void replace(const BugCapture &capture)
    {
        QList<CaptureSummary> bugs = model.library().bugs();
        for (CaptureSummary &bug : bugs) {
            if (bug.id == capture.id)
                bug = CaptureSummary(capture);
        }
        model.library().setBugs(bugs);
    }

    void fill()
    {
        const Session shop = session(QStringLiteral("Shop front"));
        const Session admin =
            session(QStringLiteral("Admin console with a rather long project name"));
        add(shop, 1, BugStatus::analyzing(), QStringLiteral("Cart total shows NaN after coupon"),
            2);
        BugCapture fixing = add(admin, 2, BugStatus::analyzed(), {}, 9);
        HandoffInfo handoff;
        handoff.state = HandoffInfo::State::claimed;
        handoff.agent = QStringLiteral("amp-orbs");
        fixing.handoff = handoff;
        replace(fixing);
        BugCapture filed =
            add(shop, 3, BugStatus::queued(), QStringLiteral("Search box loses focus"), 20);
        IssueLink link;
        link.tracker = QStringLiteral("github");
        link.url = QUrl(QStringLiteral("https://github.com/shop/front/issues/88"));
        filed.issues = {link};
        replace(filed);
        add(shop, 4, BugStatus::savedForLater(),
            QStringLiteral("The checkout button stays disabled after the address form is filled "
                           "in completely and the postcode is valid"),
            31, 92);
        add(admin, 5, BugStatus::savedForLater(), {}, 45, 0);
        add(shop, 6, BugStatus::savedForLater(), QStringLiteral("Images flicker when scrolling"),
            63, 3725);
        add(shop, 7, BugStatus::savedForLater(), QStringLiteral("Footer overlaps the chat"), 80);
    }
};

struct Panel
{
    Fixture &fixture;
    LatestPanelState state;
    LatestInboxController inbox{fixture.model.library(), platform::Clock::system(),
                                platform::TimerSource::system()};
    std::unique_ptr<LatestPanelView> window;

    explicit Panel(Fixture &f, bool floating = false) : fixture(f)
    {
        if (floating) {
            state.toggleFloating();
            inbox.setFillsHeight(true);
        }
        window = std::make_unique<LatestPanelView>(
            fixture.model.library(), fixture.model.activeRecording(), fixture.settings, state,
            new LatestInboxView(inbox), LatestPanelView::Hooks{});
        inbox.resetFocus();
    }

    bool save(const QString &folder, const QString &name, int height = 0)
    {
        window->resize(390, height > 0 ? height : window->fittingHeight());
        const QSize size = window->size();
        window->setFixedSize(size);
        return gallery::save(*window, folder, name);
    }
};

InputEvent browserError(InputEventKind kind, const QString &text, const QString &url, qint64 count)
{
    InputEvent event;
    event.id = QUuid::createUuid();
    event.kind = kind;
    event.text = text;
    event.url = url;
    event.count = count;
    return event;
}

// A saved capture with a note, every kind of evidence and two fix targets.
void fillSaved(SavedCaptureState &state)
{
    state.meta = QStringLiteral("14:05 · 01:32");
    state.clipSeconds = 92;
    state.setNote(QStringLiteral("Checkout stays disabled after the address form is complete"));
    CaptureEvidence evidence;
    evidence.screenshot = evidence.replay = evidence.logs = evidence.network = true;
    evidence.retain = RetainDuration::fullBuffer;
    state.setEvidence(evidence);
    state.setFixTargets({FixTarget::ampOrbs(), FixTarget::local(QStringLiteral("claude"))});
    state.setFixTarget(FixTarget::local(QStringLiteral("claude")));
    state.setConnectorTop(24);
}

bool renderSaved(const QString &folder, const QString &name,
                 const std::function<void(SavedCaptureState &)> &setup)
{
    SavedCaptureState state;
    fillSaved(state);
    setup(state);
    SavedCaptureView view(state, {});
    view.resize(view.fittingSize());
    view.setFixedSize(view.fittingSize());
    return save(view, folder, name);
}

// The saved-capture panel with one of its menus open where the panel's
// controller puts it: the replay lengths above their chip, the fix targets
// below their button. Both are windows of their own, so the picture is put
// together from the two.
bool renderSavedMenu(const QString &folder, const QString &name, SavedCaptureState::Menu which)
{
    SavedCaptureState state;
    fillSaved(state);
    if (which == SavedCaptureState::Menu::fixTarget)
        state.chooseAction(CaptureAction::fix);
    state.setOpenMenu(which);
    SavedCaptureView view(state, {});
    view.setFixedSize(view.fittingSize());
    std::unique_ptr<QWidget> menu;
    QRectF anchor;
    auto preference = LatestPlacement::MenuPreference::below;
    if (which == SavedCaptureState::Menu::fixTarget) {
        menu = std::make_unique<QuickFixTargetMenu>(state.fixTargets(), state.fixTarget(), nullptr,
                                                    nullptr);
        anchor = view.controlRect(QStringLiteral("fix-menu"));
    } else {
        const QList<RetainDuration> choices = state.replayChoices();
        QList<QString> labels;
        for (const RetainDuration choice : choices)
            labels.append(retainLabel(choice, state.clipSeconds));
        menu = std::make_unique<SavedMenuPopup>(
            labels, int(choices.indexOf(state.evidence().retain)), 112, nullptr, nullptr);
        anchor = view.controlRect(QStringLiteral("replay"))
                     .united(view.controlRect(QStringLiteral("replay-menu")));
        preference = LatestPlacement::MenuPreference::above;
    }
    menu->resize(menu->sizeHint());
    // Room for the menu above and below the panel.
    const int room = menu->height() + 12;
    const QPoint panelAt(12, room);
    const QRect frame = LatestPlacement::menu(anchor.translated(panelAt), QSizeF(menu->size()),
                                              QRectF(0, 0, 10000, 10000), preference)
                            .toRect();
    const QSize canvasSize(std::max(panelAt.x() + view.width(), frame.right() + 1) + 12,
                           view.height() + 2 * room);
    QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&canvas);
    painter.drawPixmap(panelAt, view.grab());
    painter.drawPixmap(frame.topLeft(), menu->grab());
    painter.end();
    return saveImage(canvas, folder, name);
}

bool render(const QString &folder)
{
    bool ok = true;
    {
        Fixture empty;
        Panel panel(empty);
        ok &= panel.save(folder, QStringLiteral("latest-empty"));
    }
    {
        // Only finished captures: the line that leads to the Bugs window.
        Fixture finished;
        const Session shop = finished.session(QStringLiteral("Shop front"));
        for (qint64 number = 1; number <= 7; ++number)
            finished.add(shop, number, BugStatus::analyzed(), QStringLiteral("Done"), 10 * number);
        Panel panel(finished);
        ok &= panel.save(folder, QStringLiteral("latest-empty-finished"));
    }
    Fixture many;
    many.fill();
    {
        Panel panel(many);
        panel.inbox.toggle(CaptureGroup::inProgress);
        panel.state.setArrowFromRight(42);
        ok &= panel.save(folder, QStringLiteral("latest-both-groups"));
    }
    {
        Panel panel(many);
        panel.inbox.toggle(CaptureGroup::inProgress);
        panel.inbox.moveFocus(+1);
        panel.inbox.openOrderMenu(CaptureGroup::savedForLater);
        panel.inbox.setOrderMenuSelection(CaptureOrder::project);
        ok &= panel.save(folder, QStringLiteral("latest-order-menu"));
    }
    {
        Panel panel(many);
        panel.inbox.chooseOrder(CaptureGroup::savedForLater, CaptureOrder::project);
        // The keyboard's focus would paint over the highlight.
        panel.inbox.setFocused(std::nullopt);
        panel.inbox.setHighlightedID(panel.inbox.captures(CaptureGroup::savedForLater).at(1).id);
        ok &= panel.save(folder, QStringLiteral("latest-by-project-highlighted"));
    }
    {
        Panel panel(many, true);
        ok &= panel.save(folder, QStringLiteral("latest-floating"), 520);
    }

    ok &= renderSaved(folder, QStringLiteral("saved-capture"), [](SavedCaptureState &) {});
    ok &= renderSaved(
        folder, QStringLiteral("saved-capture-errors-attached"), [](SavedCaptureState &state) {
            InputEvent request =
                browserError(InputEventKind::networkError, {},
                             QStringLiteral("https://shop.example/api/items?page=2"), 1);
            request.method = QStringLiteral("POST");
            request.status = 500;
            state.setErrors({browserError(InputEventKind::jsError,
                                          QStringLiteral("TypeError: Cannot read properties of "
                                                         "undefined (reading 'total') in the "
                                                         "checkout summary"),
                                          QStringLiteral("https://shop.example/main.js?v=4"), 4),
                             request,
                             browserError(InputEventKind::consoleError,
                                          QStringLiteral("Coupon service unavailable"), {}, 1)});
            state.toggleError(state.errors().at(0));
            state.toggleError(state.errors().at(1));
            state.setErrorsOpen(true);
            state.setConnectorOnLeft(true);
        });
    ok &= renderSaved(folder, QStringLiteral("saved-capture-fix-dictating"),
                      [](SavedCaptureState &state) {
                          state.chooseAction(CaptureAction::fix);
                          state.setDictating(true);
                          state.setDictationText(QStringLiteral("and the spinner never stops"));
                          CaptureEvidence evidence = state.evidence();
                          evidence.replay = false;
                          evidence.logs = false;
                          state.setEvidence(evidence);
                      });
    ok &= renderSavedMenu(folder, QStringLiteral("saved-capture-replay-menu"),
                          SavedCaptureState::Menu::replay);
    ok &= renderSavedMenu(folder, QStringLiteral("saved-capture-fix-target-menu"),
                          SavedCaptureState::Menu::fixTarget);
    ok &= renderSaved(folder, QStringLiteral("saved-capture-empty-note"),
                      [](SavedCaptureState &state) {
                          state.setNote({});
                          state.chooseAction(CaptureAction::saveForLater);
                          state.clipSeconds = 18;
                      });
    return ok;
}

const Page page("latest", render, Themes::lightAndDark);

} // namespace

} // namespace tollix::gallery
