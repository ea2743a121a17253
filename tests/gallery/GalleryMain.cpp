// Renders every window, panel and mark of the UI kit in its main states into
// PNG files, so their look can be checked against the design without running
// the application. Usage: tollix_gallery <output folder>

#include "GalleryPages.h"
#include "app/AppModel.h"
#include "app/Toast.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/SourcesOverModel.h"
#include "ui/kit/BrandMark.h"
#include "ui/kit/DogfoodOuterAppearance.h"
#include "ui/kit/KitAlertDialog.h"
#include "ui/kit/ProviderTile.h"
#include "ui/kit/ProviderTileView.h"
#include "ui/kit/ToastCard.h"
#include "ui/kit/TollixBadge.h"
#include "ui/kit/TollixLogo.h"
#include "ui/shell/StatusGlyph.h"
#include "ui/shell/StatusItemController.h"
#include "ui/shell/StatusMenuController.h"
#include "ui/update/UpdatePrompts.h"
#include "ui/update/UpdateReadyBanner.h"
#include "update/AppUpdater.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

using namespace tollix;
using tollix::gallery::row;
using tollix::gallery::save;

namespace {

bool renderToasts(const QString &folder)
{
    struct Case
    {
        QString name;
        Toast toast;
    };
    Toast plain;
    plain.title = QStringLiteral("Capture #3 saved");
    plain.symbol = QStringLiteral("checkmark.circle.fill");
    plain.tint = QColor(0x34, 0xC7, 0x59);
    Toast withSubtitle = plain;
    withSubtitle.subtitle = QStringLiteral("Analysing with Claude Code");
    Toast withAction;
    withAction.title = QStringLiteral("Tollix can't write to its library");
    withAction.subtitle = QStringLiteral("Couldn't write defaults.json: no space left on device.");
    withAction.symbol = QStringLiteral("exclamationmark.triangle.fill");
    withAction.tint = QColor(0xFF, 0x95, 0x00);
    withAction.actionTitle = QStringLiteral("Open Storage");
    withAction.action = [] {};
    Toast longTexts = withAction;
    longTexts.title = QStringLiteral("Shortcut Ctrl+Alt+B is not available: the system refused "
                                     "to register it");
    longTexts.subtitle = QStringLiteral(
        "Another application probably owns that combination. Pick a different shortcut under "
        "Shortcuts, or close the application that holds it and check again.");
    const QList<Case> cases = {{QStringLiteral("toast-plain"), plain},
                               {QStringLiteral("toast-subtitle"), withSubtitle},
                               {QStringLiteral("toast-action"), withAction},
                               {QStringLiteral("toast-long-texts"), longTexts},
                               {QStringLiteral("toast-no-tray"),
                                StatusItemController::missingTrayToast(ToastPosition::topCenter)}};
    bool ok = true;
    for (const Case &c : cases) {
        ToastCard card(c.toast, [] {});
        ok &= save(card, folder, c.name);
    }
    return ok;
}

bool renderMarks(const QString &folder)
{
    bool ok = true;
    {
        std::unique_ptr<QWidget> logos(
            row({new TollixLogo(15, 1.5, false), new TollixLogo(17, 1.7, false),
                 new TollixLogo(32, 3, false)}));
        ok &= save(*logos, folder, QStringLiteral("logo-sizes"));
    }
    {
        std::unique_ptr<QWidget> badges(row({new TollixBadge(QStringLiteral("1"), Qt::red),
                                             new TollixBadge(QStringLiteral("12"), Qt::red),
                                             new TollixBadge(QStringLiteral("123"), Qt::red)}));
        ok &= save(*badges, folder, QStringLiteral("badges"));
    }
    {
        QList<QWidget *> marks;
        for (const char *id : {"claude", "codex", "opencode", "amp", "cursor", "goose", "aider",
                               "kiro", "antigravity", "pi", "fx", "unknown-agent"})
            marks.append(new BrandMark(QString::fromLatin1(id), 29));
        std::unique_ptr<QWidget> strip(row(marks));
        ok &= save(*strip, folder, QStringLiteral("brand-marks"));
    }
    {
        QList<QWidget *> tiles;
        for (IssueProvider provider : {IssueProvider::github, IssueProvider::gitlab,
                                       IssueProvider::jira, IssueProvider::linear})
            tiles.append(new ProviderTileView(ProviderTile::tracker(provider), 29));
        tiles.append(new ProviderTileView(ProviderTile::amp(), 29));
        tiles.append(new ProviderTileView(ProviderTile::shell(), 29));
        for (const char *id : {"claude", "codex", "opencode", "someone-else"})
            tiles.append(new ProviderTileView(ProviderTile::agent(QString::fromLatin1(id)), 29));
        std::unique_ptr<QWidget> strip(row(tiles));
        ok &= save(*strip, folder, QStringLiteral("provider-tiles"));
    }
    return ok;
}

// The tray picture in each state, at four times its size, as a tray host
// shows it: in a square slot (outlined) on the desktop's panel. Every state
// shows in a 22-point slot, the badges in a 24-point one as well.
bool renderTrayGlyphs(const QString &folder)
{
    struct Case
    {
        QString name;
        StatusGlyphState state;
    };
    const auto with = [](auto change) {
        StatusGlyphState state;
        change(state);
        return state;
    };
    const QList<Case> cases = {
        {QStringLiteral("idle"), {}},
        {QStringLiteral("recording"),
         with([](StatusGlyphState &s) { s.recordingState = RecordingState::recording; })},
        {QStringLiteral("stopping"),
         with([](StatusGlyphState &s) { s.recordingState = RecordingState::stopping; })},
        {QStringLiteral("capturing"), with([](StatusGlyphState &s) {
             s.recordingState = RecordingState::recording;
             s.captureActivity = true;
             s.pulseOpacity = 1.0;
         })},
        {QStringLiteral("analysing"), with([](StatusGlyphState &s) {
             s.analysisInProgress = true;
             s.spinnerDegrees = 30;
         })},
        {QStringLiteral("badge-1"), with([](StatusGlyphState &s) { s.savedForLater = 1; })},
        {QStringLiteral("badge-12"), with([](StatusGlyphState &s) { s.savedForLater = 12; })},
        {QStringLiteral("badge-123"), with([](StatusGlyphState &s) { s.savedForLater = 123; })},
        {QStringLiteral("badge-1234"), with([](StatusGlyphState &s) { s.savedForLater = 1234; })},
        {QStringLiteral("everything"), with([](StatusGlyphState &s) {
             s.recordingState = RecordingState::recording;
             s.captureActivity = true;
             s.pulseOpacity = 0.7;
             s.analysisInProgress = true;
             s.spinnerDegrees = 200;
             s.savedForLater = 3;
         })},
    };
    struct Shown
    {
        const Case *c;
        int slot;
    };
    QList<Shown> shown;
    for (const Case &c : cases)
        shown.append({&c, 22});
    for (const Case &c : cases) {
        if (c.name.startsWith(QStringLiteral("badge-")))
            shown.append({&c, 24});
    }

    // The tray paints its icon in the desktop's text colour on its panel,
    // as the status item does.
    const QPalette palette = QApplication::palette();
    const QColor tray = palette.color(QPalette::Window);
    const QColor ink = palette.color(QPalette::WindowText);
    QColor outline = ink;
    outline.setAlphaF(0.25);
    const int scale = 4;
    const int cell = 24 * scale + 16;
    // One slot on the tray, the slot's edge a hairline just outside it.
    const auto slotPicture = [&](const Shown &s) {
        QImage picture(QSize(s.slot * scale + 16, s.slot * scale + 16),
                       QImage::Format_ARGB32_Premultiplied);
        picture.fill(tray);
        QPainter painter(&picture);
        painter.setPen(outline);
        painter.drawRect(QRect(7, 7, s.slot * scale + 1, s.slot * scale + 1));
        QImage glyph = StatusGlyph::render(s.c->state, ink, scale, s.slot);
        // Shown enlarged: one image pixel per picture pixel.
        glyph.setDevicePixelRatio(1);
        painter.drawImage(QPoint(8, 8), glyph);
        return picture;
    };

    QImage sheet(QSize(cell * int(shown.size()), cell), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(tray);
    QPainter painter(&sheet);
    bool ok = true;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QImage picture = slotPicture(shown[i]);
        painter.drawImage(QPoint(int(i) * cell, cell - picture.height()), picture);
        ok &= gallery::saveImage(picture, folder,
                                 QStringLiteral("tray-glyph-") + shown[i].c->name +
                                     (shown[i].slot == 22 ? QString() : QStringLiteral("-24")));
    }
    painter.end();
    ok &= gallery::saveImage(sheet, folder, QStringLiteral("tray-glyphs"));
    return ok;
}

// The tray menu over a small library, idle and recording.
bool renderStatusMenus(const QString &folder)
{
    QTemporaryDir library;
    LibraryStore store(library.path());
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    settings.setLeaderKey(QStringLiteral("F13"));
    AppModel model(settings, store, {}, false);
    Project shop;
    shop.id = QUuid::createUuid();
    shop.name = QStringLiteral("Checkout flow");
    Project docs = shop;
    docs.id = QUuid::createUuid();
    docs.name = QStringLiteral("Docs site with a rather long project name");
    model.library().setProjects({shop, docs});
    model.library().setActiveProjectID(shop.id);
    StatusMenuController controller(test::trayOver(model), nullptr, nullptr, {});
    bool ok = true;
    for (bool recording : {false, true}) {
        model.activeRecording().setRecordingState(recording ? RecordingState::recording
                                                            : RecordingState::idle);
        std::unique_ptr<QMenu> menu(controller.makeMenu());
        ok &= save(*menu, folder,
                   recording ? QStringLiteral("status-menu-recording")
                             : QStringLiteral("status-menu-idle"));
    }
    std::unique_ptr<QMenu> projects(controller.makeProjectsMenu(true));
    ok &= save(*projects, folder, QStringLiteral("status-menu-projects"));
    return ok;
}

bool renderUpdateBanner(const QString &folder)
{
    struct Case
    {
        QString name;
        AppUpdater::State::Kind kind;
        QString version;
    };
    const QList<Case> cases = {{QStringLiteral("update-banner-ready"),
                                AppUpdater::State::Kind::readyToInstall, QStringLiteral("0.2.0")},
                               {QStringLiteral("update-banner-available"),
                                AppUpdater::State::Kind::available, QStringLiteral("0.2.0")},
                               {QStringLiteral("update-banner-long-version"),
                                AppUpdater::State::Kind::readyToInstall,
                                QStringLiteral("0.12.3 (build 2026.12.13-nightly)")}};
    bool ok = true;
    for (const Case &c : cases) {
        AppUpdater updater(nullptr, QUrl(QStringLiteral("https://updates.example.com/feed.json")));
        if (c.kind == AppUpdater::State::Kind::readyToInstall)
            updater.updateStaged(c.version, [] {});
        else
            updater.updateAvailable(c.version);
        UpdateReadyBanner banner(&updater);
        // As wide as the Bugs window.
        banner.setFixedWidth(760);
        ok &= save(banner, folder, c.name);
    }
    return ok;
}

// What the updater asks and answers: the restart question while a
// recording runs and while a capture is saved, and a check's answer.
bool renderUpdatePrompts(const QString &folder)
{
    bool ok = true;
    const struct
    {
        const char *name;
        AppUpdater::Activity activity;
    } questions[] = {{"update-restart-while-recording", AppUpdater::Activity::recording},
                     {"update-restart-while-saving", AppUpdater::Activity::saving}};
    for (const auto &question : questions) {
        const std::unique_ptr<KitAlertDialog> box =
            UpdatePrompts::restartQuestion(AppUpdater::restartQuestion(question.activity));
        box->adjustSize();
        ok &= save(*box, folder, QString::fromLatin1(question.name));
    }
    const std::unique_ptr<KitAlertDialog> answer =
        UpdatePrompts::checkAnswer(QStringLiteral("Tollix 0.1.0 is the newest version."));
    answer->adjustSize();
    ok &= save(*answer, folder, QStringLiteral("update-check-answer"));
    return ok;
}

// A window and a panel of the outer test instance.
bool renderOuterMarking(const QString &folder)
{
    bool ok = true;
    for (const bool badge : {true, false}) {
        QWidget root;
        root.setAutoFillBackground(true);
        root.setFixedSize(420, 160);
        auto *layout = new QVBoxLayout(&root);
        layout->addWidget(new QLabel(badge ? QStringLiteral("Bugs window content")
                                           : QStringLiteral("Capture bar content")));
        DogfoodOuterAppearance::applyAlways(&root, badge);
        ok &= save(root, folder,
                   badge ? QStringLiteral("outer-window") : QStringLiteral("outer-panel"));
    }
    return ok;
}

const gallery::Page toastsPage("toasts", renderToasts, gallery::Themes::lightAndDark);
const gallery::Page marksPage("marks", renderMarks);
const gallery::Page updateBannerPage("update banner", renderUpdateBanner);
const gallery::Page updatePromptsPage("update prompts", renderUpdatePrompts,
                                      gallery::Themes::lightAndDark);
const gallery::Page outerMarkingPage("outer marking", renderOuterMarking);
const gallery::Page trayGlyphsPage("tray glyphs", renderTrayGlyphs, gallery::Themes::lightAndDark);
const gallery::Page statusMenusPage("status menus", renderStatusMenus,
                                    gallery::Themes::lightAndDark);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "gallery: could not create %s\n", argv[1]);
        return 1;
    }
    // Pages that name a configuration file show it in a folder of the
    // gallery's own, the same every run, whatever the home folder is.
    qputenv("XDG_CONFIG_HOME",
            QDir(folder).absoluteFilePath(QStringLiteral(".config")).toLocal8Bit());
    const bool ok = gallery::renderAllPages(folder);
    return ok ? 0 : 1;
}
