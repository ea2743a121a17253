// The small pieces of the capture lists: the status icons and the
// thumbnail's placeholders.

#include "GalleryPages.h"
#include "app/AppModel.h"
#include "app/ports/ModelBugsPort.h"
#include "app/problems/ProblemsController.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/bugs/ProblemBanner.h"
#include "ui/bugs/StatusIcon.h"
#include "ui/bugs/ThumbnailView.h"
#include "ui/kit/SymbolDrawings.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <QWidget>

#include <cstdio>
#include <memory>

using namespace tollix;

namespace {

bool renderStatusIcons(const QString &folder)
{
    QList<QWidget *> icons;
    for (const BugStatus &status :
         {BugStatus::saving(), BugStatus::queued(), BugStatus::savedForLater(),
          BugStatus::waitingForProvider(), BugStatus::analyzing(), BugStatus::analyzed(),
          BugStatus::failed(QStringLiteral("The agent stopped"))}) {
        auto *icon = new StatusIcon(status);
        icon->setFixedSize(16, 16);
        icons.append(icon);
    }
    std::unique_ptr<QWidget> strip(gallery::row(icons));
    bool ok = gallery::save(*strip, folder, QStringLiteral("bug-status-icons"));

    QList<QWidget *> thumbnails;
    for (const BugStatus &status : {BugStatus::saving(), BugStatus::analyzed()}) {
        auto *thumbnail = new ThumbnailView;
        thumbnail->setStatus(status);
        thumbnail->setFixedSize(64, 40);
        thumbnails.append(thumbnail);
    }
    std::unique_ptr<QWidget> placeholders(gallery::row(thumbnails));
    ok &= gallery::save(*placeholders, folder, QStringLiteral("thumbnail-placeholders"));
    return ok;
}

// Every symbol the kit draws itself, for a display without an icon theme.
bool renderDrawnSymbols(const QString &folder)
{
    const QStringList names = SymbolDrawings::names();
    const int cell = 40;
    QImage sheet(QSize(cell * 8, cell * int((names.size() + 7) / 8)),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QRectF place(int(i % 8) * cell + 8, int(i / 8) * cell + 8, 24, 24);
        SymbolDrawings::draw(painter, names[i], place, QColor(0x3C, 0x3C, 0x43));
    }
    painter.end();
    const QString path = QDir(folder).filePath(QStringLiteral("drawn-symbols.png"));
    std::printf("%s\n", qPrintable(path));
    return sheet.save(path);
}

// The Bugs window's problem banners: with a fix button, without, and with a
// long message.
bool renderProblemBanners(const QString &folder)
{
    QTemporaryDir library;
    LibraryStore store(library.path());
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    AppModel model(settings, store, {}, false);
    FixableProblem storage;
    storage.key = FixableProblem::Key::library;
    storage.title = QStringLiteral("Tollix can't write to its library");
    storage.message = QStringLiteral("Couldn't write defaults.json: no space left on device.");
    storage.place = FixableProblem::ProjectPlace{ProjectSection::privacy, std::nullopt};
    storage.symbol = QStringLiteral("externaldrive.badge.exclamationmark");
    FixableProblem plain = storage;
    plain.place.reset();
    plain.title = QStringLiteral("The coding agent stopped");
    plain.symbol = QStringLiteral("terminal");
    FixableProblem longMessage = storage;
    longMessage.title = QStringLiteral("Screen recording is not possible");
    longMessage.message = QStringLiteral(
        "The X server refused shared memory and has no Composite extension, so Tollix cannot "
        "read the screen. Start the session with an X server that offers either, or run "
        "Tollix on the machine whose display you want to record.");
    longMessage.place = FixableProblem::SystemPlace{};
    bool ok = true;
    const QList<std::pair<QString, FixableProblem>> cases = {
        {QStringLiteral("problem-banner-fix"), storage},
        {QStringLiteral("problem-banner-plain"), plain},
        {QStringLiteral("problem-banner-long"), longMessage}};
    ModelBugsPort port(model);
    for (const auto &[name, problem] : cases) {
        ProblemBanner banner(model.fixableProblems(), port, problem);
        banner.setFixedWidth(760);
        ok &= gallery::save(banner, folder, name);
    }
    return ok;
}

const gallery::Page problemBannersPage("problem banners", renderProblemBanners);
const gallery::Page statusIconsPage("bug list pieces", renderStatusIcons);
const gallery::Page drawnSymbolsPage("drawn symbols", renderDrawnSymbols);

} // namespace
