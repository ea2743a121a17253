// The markup strip's tools, keys and switches, and the model's markup
// operations behind them, off screen.

#include "model/SketchPalette.h"
#include "support/ModelFixture.h"

#include "app/markup/MarkupController.h"
#include "app/markup/MarkupTools.h"
#include "app/narration/NarrationController.h"
#include "ui/capture/MarkupStripController.h"
#include "ui/capture/MarkupStripItems.h"
#include "ui/capture/MarkupStripView.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

TEST(MarkupStripItems, DigitsPickTheStripsToolsOnly)
{
    struct Case
    {
        const char *text;
        std::optional<WheelTool> tool;
    };
    const QList<Case> cases{
        {"1", WheelTool::pen},     {"2", WheelTool::marker}, {"3", WheelTool::rectangle},
        {"+4", WheelTool::circle}, {"5", WheelTool::text},   {"6", std::nullopt},
        {"0", std::nullopt},       {"a", std::nullopt},      {"", std::nullopt},
        {"-1", std::nullopt},      {"12", std::nullopt},     {"3 ", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MarkupStripItems::toolForKeyText(QString::fromUtf8(c.text)), c.tool);
    }
}

TEST(MarkupStripItems, TilesAndSwatchesFollowTheModel)
{
    MarkupStripItems::Snapshot snapshot;
    snapshot.tool = WheelTool::marker;
    snapshot.colorHex = QStringLiteral(" #ff4554");
    snapshot.clickThrough = true;
    snapshot.keepVisible = true;

    QStringList tools;
    for (const MarkupStripItems::Tile &tile : MarkupStripItems::toolTiles(snapshot))
        tools.append(tile.caption + (tile.selected ? "*" : ""));
    EXPECT_EQ(tools, (QStringList{"Pen", "Marker*", "Rectangle", "Circle", "Text"}));

    QStringList actions;
    for (const MarkupStripItems::Tile &tile : MarkupStripItems::actionTiles(snapshot))
        actions.append(tile.caption + "/" + tile.symbol + (tile.selected ? "*" : ""));
    EXPECT_EQ(actions,
              (QStringList{"Using app/hand.tap.fill*", "Kept/pin.fill*", "Freeze/snowflake",
                           "Undo/arrow.uturn.backward", "Clear/trash"}));

    auto selected = [&] {
        QStringList ids;
        for (const MarkupStripItems::Swatch &swatch : MarkupStripItems::swatches(snapshot))
            if (swatch.selected)
                ids.append(swatch.id);
        return ids;
    };
    EXPECT_EQ(selected(), QStringList{"color-FF4554"});
    snapshot.colorHex = QStringLiteral("FF4555");
    EXPECT_TRUE(selected().isEmpty());

    // Leaving an item clears the hover only when it still names that item.
    EXPECT_EQ(MarkupStripItems::afterLeaving(QStringLiteral("pen"), "pen"), std::nullopt);
    EXPECT_EQ(MarkupStripItems::afterLeaving(QStringLiteral("marker"), "pen"), "marker");
    EXPECT_TRUE(MarkupStripItems::highlighted(false, "undo", QStringLiteral("undo")));
    EXPECT_FALSE(MarkupStripItems::highlighted(false, "undo", QStringLiteral("clear")));

    // The window is the card with 20 around it; every item lies on the card.
    const MarkupStripItems::Layout &layout = MarkupStripItems::layout();
    EXPECT_EQ(layout.card.topLeft(), QPointF(20, 20));
    EXPECT_EQ(layout.size.height(), 93);
    for (const auto &[id, rect] : layout.items) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(layout.card.contains(rect));
        EXPECT_EQ(MarkupStripItems::itemAt(rect.center()), id);
    }
}

TEST(MarkupTools, PaletteNamesAndColourTexts)
{
    struct Case
    {
        const char *hex;
        int index;
    };
    for (const Case &c : QList<Case>{{"FF4554", 0},
                                     {" #ff4554\t", 0},
                                     {"FFFFFF", 2},
                                     {"000000", 1},
                                     {"FF3B30", 0},
                                     {"FFCC00", 3},
                                     {"34C759", 1},
                                     {"007AFF", 4},
                                     {"no colour", 0}}) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(SketchPalette::nearestIndex(QString::fromUtf8(c.hex)), c.index);
    }
    EXPECT_EQ(MarkupTools::hexText(QColor::fromRgbF(1.0, 0.5, 0.0)), "FF8000");
    EXPECT_EQ(MarkupTools::hexText(QColor::fromRgbF(0.998, 0.002, 0.5)), "FE0180");
}

class MarkupStrip : public ModelFixture
{
protected:
    MarkupStrip()
    {
        MarkupStripController::Environment environment;
        environment.globalInput = false;
        environment.screens = [] {
            return QList<CaptureBarPlacement::Screen>{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}};
        };
        environment.ownWindowAt = [this](QPointF point) { return bar.contains(point); };
        strip = std::make_unique<MarkupStripController>(environment);
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (const Toast &toast : toasts.shown)
            titles.append(toast.title);
        return titles;
    }

    QRectF bar{900, 48, 157, 40};
    std::unique_ptr<MarkupStripController> strip;
};

TEST_F(MarkupStrip, DigitsAndTilesPickToolsAndClose)
{
    startDisplayRecording();
    strip->show(model().markup(), 960, 48, 88);
    ASSERT_TRUE(strip->isOpen());
    // 6 (the eraser), a letter and 0 pass the strip by.
    for (const char *text : {"6", "x", "0"})
        EXPECT_FALSE(strip->handleKey(0, QString::fromLatin1(text)));
    EXPECT_TRUE(strip->isOpen());
    QTest::keyClick(strip->view(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_FALSE(strip->isOpen());
    EXPECT_EQ(model().markup().activeWheelTool(), WheelTool::rectangle);
    EXPECT_EQ(model().markup().drawTool(), ShapeKind::rectangle);
    EXPECT_TRUE(model().markup().isDrawing());
    EXPECT_EQ(toastTitles().last(), "Rectangle sketch on");

    // A second show closes an open strip; a third opens it again.
    strip->show(model().markup(), 960, 48, 88);
    strip->show(model().markup(), 960, 48, 88);
    EXPECT_FALSE(strip->isOpen());
    strip->show(model().markup(), 960, 48, 88);
    ASSERT_TRUE(strip->isOpen());

    // A colour leaves it open; a tool tile closes it.
    strip->view()->activate("color-FFD84A");
    EXPECT_EQ(model().markup().drawColorHex(), "FFD84A");
    EXPECT_EQ(toastTitles().last(), "Sketch color · Yellow");
    EXPECT_TRUE(strip->isOpen());
    strip->view()->activate("circle");
    EXPECT_FALSE(strip->isOpen());
    EXPECT_EQ(toastTitles().last(), "Circle sketch on");
    EXPECT_EQ(model().markup().drawTool(), ShapeKind::ellipse);

    // Clicks on the bar keep it open; one elsewhere, or Esc, closes it.
    strip->show(model().markup(), 960, 48, 88);
    strip->handleGlobalPress({950, 60});
    strip->handleGlobalPress(strip->frame().center());
    EXPECT_TRUE(strip->isOpen());
    strip->handleGlobalPress({100, 900});
    EXPECT_FALSE(strip->isOpen());
    strip->show(model().markup(), 960, 48, 88);
    QTest::keyClick(strip->view(), Qt::Key_Escape);
    EXPECT_FALSE(strip->isOpen());
    strip->close();
    strip->close();
}

TEST_F(MarkupStrip, SwitchesKeepClickThroughWithKeptDrawings)
{
    startDisplayRecording();
    model().markup().selectWheelTool(WheelTool::pen);
    ASSERT_TRUE(model().markup().isDrawing());
    strip->show(model().markup(), 960, 48, 88);
    MarkupStripView *view = strip->view();

    // Pointer mode on also keeps the drawings.
    view->activate("pointer");
    EXPECT_TRUE(model().markup().drawClickThrough());
    EXPECT_TRUE(model().markup().drawKeepVisible());
    EXPECT_TRUE(markup.passive);
    EXPECT_TRUE(markup.pinNewStrokes);
    // Keep off also ends pointer mode.
    view->activate("keep");
    EXPECT_FALSE(model().markup().drawKeepVisible());
    EXPECT_FALSE(model().markup().drawClickThrough());
    EXPECT_FALSE(markup.passive);
    EXPECT_FALSE(markup.pinNewStrokes);
    EXPECT_TRUE(strip->isOpen());

    // Clear empties the overlay; the eraser keeps the shape of new strokes.
    const int clears = markup.clears;
    view->activate("clear");
    EXPECT_EQ(markup.clears, clears + 1);
    model().markup().selectWheelTool(WheelTool::marker);
    model().markup().selectWheelTool(WheelTool::eraser);
    EXPECT_EQ(model().markup().drawTool(), ShapeKind::marker);
    EXPECT_EQ(model().markup().activeWheelTool(), WheelTool::eraser);
}

TEST_F(MarkupStrip, ToggleMarkupNeedsARecordingAndSaysWhatItDid)
{
    model().markup().toggleMarkup(false);
    EXPECT_FALSE(model().markup().isDrawing());
    EXPECT_EQ(toastTitles().last(), "Start recording first to use markup tools");

    startDisplayRecording();
    model().markup().setActiveWheelTool(WheelTool::circle);
    model().markup().setDrawColorHex(QStringLiteral("FFD84A"));
    model().markup().toggleMarkup(true);
    EXPECT_TRUE(model().markup().isDrawing());
    EXPECT_FALSE(model().markup().sketchOnce());
    EXPECT_EQ(toastTitles().last(), "Circle sketch on · Yellow");
    model().markup().toggleMarkup(false);
    EXPECT_FALSE(model().markup().isDrawing());
    EXPECT_EQ(toastTitles().last(), "Circle sketch off");
    model().markup().setDrawColorHex(QStringLiteral("34C759"));
    model().markup().toggleMarkup(false);
    EXPECT_TRUE(model().markup().sketchOnce());
    EXPECT_EQ(toastTitles().last(), "Circle sketch on · Black");
}

TEST_F(MarkupStrip, MicrophoneNamesAreLookedUpAtMostEveryFiveSeconds)
{
    int listings = 0;
    model().narration().setAudioDeviceLister([&] {
        ++listings;
        return QList<std::pair<QString, QString>>{{"usb-1", "USB Mic"}, {"other", "Headset"}};
    });
    EXPECT_EQ(model().narration().audioSourceName("usb-1", 100.0), "USB Mic");
    EXPECT_EQ(model().narration().audioSourceName("usb-1", 104.9), "USB Mic");
    EXPECT_EQ(listings, 1);
    model().narration().audioSourceName("usb-1", 105.0);
    EXPECT_EQ(listings, 2);
    model().narration().audioSourceName("other", 105.1);
    EXPECT_EQ(listings, 3);
    // Talk to capture off: no name; without a device, nothing changes.
    EXPECT_EQ(model().narration().talkToCaptureMicrophoneName(), std::nullopt);
    const qsizetype shown = toasts.shown.size();
    model().narration().toggleMicrophone(std::nullopt);
    EXPECT_EQ(toasts.shown.size(), shown);
}

} // namespace
