// The Bugs window's search palette: empty, with results, with nothing
// matching, with a long list, and with a title longer than the card.

#include "GalleryPages.h"
#include "ui/bugs/SearchPaletteController.h"
#include "ui/bugs/SearchPaletteView.h"

#include <QLineEdit>

using namespace tollix;

namespace {

QList<SearchEntry> fixtureIndex()
{
    QList<CaptureSummary> captures;
    const QStringList comments = {
        QStringLiteral("Checkout total ignores the removed coupon"),
        QStringLiteral("Crash on save when the file name has an emoji 🎉"), QStringLiteral(""),
        QStringLiteral("Cart badge shows 0 after adding an item from the wish list, which is "
                       "confusing on the small layout")};
    for (int i = 0; i < comments.size(); ++i) {
        BugCapture capture;
        capture.id = QUuid::createUuid();
        capture.number = i + 3;
        capture.comment = comments[i];
        captures.append(capture);
    }
    Project shop;
    shop.id = QUuid::createUuid();
    shop.name = QStringLiteral("Checkout flow");
    shop.sourceDescription = QStringLiteral("Firefox");
    return SearchEntry::buildIndex(
        captures, {shop}, [](const CaptureSummary &) { return QStringLiteral("Checkout flow"); });
}

bool renderSearchPalette(const QString &folder)
{
    struct Case
    {
        QString name;
        QString query;
        int moves;
    };
    const QList<Case> cases = {
        {QStringLiteral("search-palette-empty"), {}, 0},
        {QStringLiteral("search-palette-results"), QStringLiteral("checkout"), 1},
        {QStringLiteral("search-palette-no-match"), QStringLiteral("zebra!"), 0},
        {QStringLiteral("search-palette-many"), QStringLiteral("e"), 3},
        {QStringLiteral("search-palette-long-title"), QStringLiteral("cart badge"), 0}};
    bool ok = true;
    for (const Case &c : cases) {
        SearchPaletteController model(fixtureIndex(), {});
        SearchPaletteView view(model);
        model.setQuery(c.query);
        for (int i = 0; i < c.moves; ++i)
            model.moveDown();
        ok &= gallery::save(view, folder, c.name);
    }
    return ok;
}

const gallery::Page searchPalettePage("search palette", renderSearchPalette);

} // namespace
