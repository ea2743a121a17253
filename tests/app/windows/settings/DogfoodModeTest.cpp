#include "ui/kit/DogfoodMode.h"
#include "ui/kit/DogfoodOuterAppearance.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace tollix;

namespace {

// Makes this process the outer instance while it lives.
class OuterRole
{
public:
    OuterRole() { qputenv(DogfoodMode::roleVariable, "outer"); }
    ~OuterRole() { qunsetenv(DogfoodMode::roleVariable); }
};

QImage rendered(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

// White under the 10 % purple wash.
QColor washedWhite()
{
    const QColor purple = DogfoodOuterAppearance::purple();
    auto mix = [](int over) { return qRound(255 * 0.9 + over * 0.1); };
    return QColor(mix(purple.red()), mix(purple.green()), mix(purple.blue()));
}

} // namespace

TEST(DogfoodMode, OnlyTheWordOuterMakesTheOuterInstance)
{
    struct Case
    {
        const char *value;
        bool outer;
    };
    const Case cases[] = {{"outer", true},  {"OUTER", true},   {" \tOuter\n", true},
                          {"inner", false}, {"outers", false}, {"outer-2", false},
                          {"", false},      {"o uter", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("TOLLIX_DOGFOOD_ROLE"), QString::fromUtf8(c.value));
        EXPECT_EQ(DogfoodMode::isOuter(environment), c.outer);
    }
    EXPECT_FALSE(DogfoodMode::isOuter(QProcessEnvironment()));
}

TEST(DogfoodMode, MarksTitlesOnceAndOnlyOfWindowsWithATitleBar)
{
    struct Case
    {
        QString title;
        QString marked;
    };
    const Case cases[] = {{"Bugs", "Bugs — OUTER"},
                          {"", "OUTER"},
                          {"Bugs — OUTER", "Bugs — OUTER"},
                          {"OUTER test copy", "OUTER test copy"},
                          {"outer", "outer — OUTER"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QWidget window;
        window.setWindowTitle(c.title);
        DogfoodMode::markTitle(&window);
        DogfoodMode::markTitle(&window);
        EXPECT_EQ(window.windowTitle(), c.marked);
    }

    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.setWindowTitle(QStringLiteral("Capture bar"));
    DogfoodMode::markTitle(&panel);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Capture bar"));

    QWidget window;
    auto *child = new QLabel(&window);
    child->setWindowTitle(QStringLiteral("Not a window"));
    DogfoodMode::markTitle(child);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Not a window"));
}

TEST(DogfoodMode, TheOuterInstanceKeepsEveryWindowMarked)
{
    QWidget before;
    before.setWindowTitle(QStringLiteral("Bugs"));
    DogfoodMode::markWindowTitles();
    EXPECT_EQ(before.windowTitle(), QStringLiteral("Bugs")) << "a normal instance is left alone";
    EXPECT_FALSE(DogfoodMode::isMarkingTitles());

    OuterRole outer;
    DogfoodMode::markWindowTitles();
    ASSERT_TRUE(DogfoodMode::isMarkingTitles());
    EXPECT_EQ(before.windowTitle(), QStringLiteral("Bugs — OUTER"));
    const auto helpers = qApp->children().size();
    DogfoodMode::markWindowTitles();
    EXPECT_EQ(qApp->children().size(), helpers) << "installed once";

    QWidget later;
    later.setWindowTitle(QStringLiteral("Set Up Tollix"));
    later.show();
    EXPECT_EQ(later.windowTitle(), QStringLiteral("Set Up Tollix — OUTER"));
    // A window that sets a new title gets the mark back.
    later.setWindowTitle(QStringLiteral("Choose what to record"));
    EXPECT_EQ(later.windowTitle(), QStringLiteral("Choose what to record — OUTER"));
}

TEST(DogfoodOuterAppearance, WashesBordersAndLabelsTheWindowInPurple)
{
    const QColor purple = DogfoodOuterAppearance::purple();
    EXPECT_EQ(purple, QColor(0x8B, 0x5C, 0xF6));
    struct Case
    {
        const char *name;
        bool badge;
    };
    for (const Case &c : {Case{"window", true}, Case{"panel", false}}) {
        SCOPED_TRACE(c.name);
        QWidget root;
        root.setAttribute(Qt::WA_DontShowOnScreen);
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *content = new QLabel;
        layout->addWidget(content);
        root.resize(300, 120);

        const auto *appearance = DogfoodOuterAppearance::applyAlways(&root, c.badge);
        ASSERT_NE(appearance, nullptr);
        root.show();
        QApplication::processEvents();
        const QImage image = rendered(root);

        // The strip pushes the content down by its height.
        EXPECT_EQ(content->geometry().top(), c.badge ? DogfoodOuterAppearance::stripHeight : 0);
        EXPECT_EQ(root.palette().color(QPalette::Highlight), purple);
        // The border, inside the edges on every side.
        for (const QPoint point : {QPoint(1, 60), QPoint(298, 60), QPoint(150, 118)})
            EXPECT_TRUE(near(image.pixelColor(point), purple)) << point.x() << "," << point.y();
        // The strip's purple, or the wash, at the top; the wash in the middle.
        const QColor top = image.pixelColor(20, 10);
        EXPECT_TRUE(near(top, c.badge ? purple : washedWhite())) << top.name().toStdString();
        EXPECT_TRUE(near(image.pixelColor(150, 80), washedWhite()));
        // Clicks reach the content.
        EXPECT_EQ(root.childAt(150, 80), content);
    }
}

TEST(DogfoodOuterAppearance, ANormalInstanceLooksExactlyAsWithout)
{
    QWidget plain;
    QWidget host;
    for (QWidget *root : {&plain, &host}) {
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->resize(200, 80);
        new QLabel(QStringLiteral("Bugs"), root);
    }
    EXPECT_EQ(DogfoodOuterAppearance::apply(&host, true), nullptr);
    EXPECT_EQ(host.children().size(), plain.children().size());
    EXPECT_EQ(host.contentsMargins(), plain.contentsMargins());
    EXPECT_EQ(rendered(host), rendered(plain));
}

TEST(DogfoodOuterAppearance, TheOuterInstanceMarksEachWindowAsItFirstShows)
{
    QWidget normal;
    normal.setAttribute(Qt::WA_DontShowOnScreen);
    DogfoodMode::markWindowAppearances();
    EXPECT_FALSE(DogfoodMode::isMarkingAppearances()) << "a normal instance is left alone";

    OuterRole outer;
    DogfoodMode::markWindowAppearances();
    ASSERT_TRUE(DogfoodMode::isMarkingAppearances());

    struct Case
    {
        const char *name;
        std::function<QWidget *()> make;
        std::optional<bool> badge; // none: left unmarked
    };
    const Case cases[] = {
        {"a titled window", [] { return new QWidget; }, true},
        {"a dialog", [] { return new QWidget(nullptr, Qt::Dialog); }, true},
        {"a panel that asks for it",
         [] {
             auto *panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
             panel->setProperty(DogfoodMode::panelHostProperty, true);
             return panel;
         },
         false},
        {"the toast panel",
         [] {
             auto *panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
             panel->setObjectName(QStringLiteral("toastPanel"));
             return panel;
         },
         false},
        {"another frameless panel",
         [] { return new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint); }, std::nullopt},
        {"a menu", [] { return new QMenu; }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window(c.make());
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->resize(200, 80);
        EXPECT_EQ(DogfoodMode::appearanceBadge(window.get()), c.badge);
        window->show();
        window->hide();
        window->show();
        const auto marks = window->findChildren<DogfoodOuterAppearance *>();
        if (!c.badge) {
            EXPECT_TRUE(marks.isEmpty());
            continue;
        }
        ASSERT_EQ(marks.size(), 1) << "marked once";
        EXPECT_EQ(marks.first()->showsBadge(), *c.badge);
        EXPECT_EQ(window->contentsMargins().top(),
                  *c.badge ? DogfoodOuterAppearance::stripHeight : 0);
    }
}
