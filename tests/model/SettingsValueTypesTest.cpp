#include "model/FrameDetail.h"
#include "model/HotKeyCombo.h"
#include "model/JsonCoding.h"
#include "model/KeystrokeLoggingMode.h"
#include "model/ToastPosition.h"

#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

std::optional<HotKeyCombo> readCombo(const char *text)
{
    try {
        return HotKeyCombo::fromJson(json::parseDocument(QByteArray(text)));
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

} // namespace

TEST(HotKeyCombo, Json)
{
    const struct
    {
        const char *text;
        std::optional<HotKeyCombo> combo;
    } cases[] = {
        {R"({"keyCode": 98, "carbonModifiers": 6144})", HotKeyCombo{0x62, 0x1800}},
        {R"({"carbonModifiers": 0, "keyCode": 0})", HotKeyCombo{0, 0}},
        {R"({"keyCode": 65535, "carbonModifiers": 4294967295})", HotKeyCombo{65535, 0xffffffffu}},
        {R"({"keyCode": 98, "carbonModifiers": 6144, "label": "x"})", HotKeyCombo{0x62, 0x1800}},
        {R"({"keyCode": 98})", std::nullopt},
        {R"({"carbonModifiers": 2048})", std::nullopt},
        {R"({"keyCode": 70000, "carbonModifiers": 0})", std::nullopt},
        {R"({"keyCode": -1, "carbonModifiers": 0})", std::nullopt},
        {R"({"keyCode": 98, "carbonModifiers": 4294967296})", std::nullopt},
        {R"({"keyCode": 98, "carbonModifiers": -256})", std::nullopt},
        {R"({"keyCode": 98.5, "carbonModifiers": 0})", std::nullopt},
        {R"({"keyCode": "98", "carbonModifiers": 0})", std::nullopt},
        {R"({"keyCode": null, "carbonModifiers": 0})", std::nullopt},
        {R"({"keyCode": 98, "carbonModifiers": true})", std::nullopt},
        {R"([98, 6144])", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readCombo(c.text), c.combo) << c.text;
}

TEST(HotKeyCombo, JsonRoundTrip)
{
    for (const HotKeyCombo &combo :
         {HotKeyCombo{0x62, 0x1800}, HotKeyCombo{0xffc2, 0}, HotKeyCombo{65535, 0xffffffffu}}) {
        const QJsonObject object = combo.toJson();
        EXPECT_EQ(object.keys(), (QStringList{"carbonModifiers", "keyCode"}));
        EXPECT_EQ(HotKeyCombo::fromJson(object), combo);
        EXPECT_EQ(HotKeyCombo::fromJson(json::parseDocument(json::encodeCompact(object))), combo);
    }
    EXPECT_EQ(json::encodeCompact(HotKeyCombo{0x62, 0x1800}.toJson()),
              QByteArray(R"({"carbonModifiers":6144,"keyCode":98})"));
}

// Combinations kept in a set or used as hash keys: the same key and
// modifiers are one entry, read back from JSON too; a different key or
// modifier is another.
TEST(HotKeyCombo, ASetHoldsEachCombinationOnce)
{
    const QSet<HotKeyCombo> combos{HotKeyCombo{0x62, 0x1800}, HotKeyCombo{0x62, 0x1800},
                                   HotKeyCombo{0x62, 0x800}, HotKeyCombo{0x74, 0x1800},
                                   HotKeyCombo::fromJson(HotKeyCombo{0x62, 0x1800}.toJson())};
    EXPECT_EQ(combos.size(), 3);
    EXPECT_TRUE(combos.contains(HotKeyCombo{0x62, 0x1800}));
    EXPECT_FALSE(combos.contains(HotKeyCombo{0x74, 0x800}));
}

TEST(HotKeyCombo, MacKeyCodes)
{
    const struct
    {
        quint16 mac;
        quint16 keysym;
    } cases[] = {
        {11, 0x62},    // B -> XK_b
        {17, 0x74},    // T -> XK_t
        {0, 0x61},     // A -> XK_a
        {29, 0x30},    // 0 -> XK_0
        {42, 0x5c},    // backslash
        {50, 0x60},    // grave
        {36, 0xff0d},  // Return
        {76, 0xff8d},  // keypad Enter
        {53, 0xff1b},  // Escape
        {51, 0xff08},  // Delete (backspace)
        {117, 0xffff}, // forward delete
        {49, 0x20},    // Space
        {96, 0xffc2},  // F5
        {109, 0xffc7}, // F10
        {122, 0xffbe}, // F1
        {90, 0xffd1},  // F20
        {123, 0xff51}, // Left
        {125, 0xff54}, // Down
        {116, 0xff55}, // PageUp
        {82, 0xffb0},  // keypad 0
        {92, 0xffb9},  // keypad 9
        {71, 0xff0b},  // keypad Clear
    };
    for (const auto &c : cases)
        EXPECT_EQ(HotKeyCombo::keysymForMacKeyCode(c.mac), c.keysym) << c.mac;

    for (quint16 unnamed : {10, 52, 54, 63, 66, 93, 102, 127, 200, 65535})
        EXPECT_EQ(HotKeyCombo::keysymForMacKeyCode(unnamed), std::nullopt) << unnamed;

    // The 100 named codes map to 100 different keysyms.
    QSet<quint16> keysyms;
    int named = 0;
    for (int code = 0; code < 128; ++code) {
        if (const auto keysym = HotKeyCombo::keysymForMacKeyCode(static_cast<quint16>(code))) {
            ++named;
            keysyms.insert(*keysym);
        }
    }
    EXPECT_EQ(named, 100);
    EXPECT_EQ(keysyms.size(), 100);

    EXPECT_EQ(HotKeyCombo::fromMac(11, 0x1800), (HotKeyCombo{0x62, 0x1800}));
    EXPECT_EQ(HotKeyCombo::fromMac(10, 0x1800), std::nullopt);
}

TEST(HotKeyCombo, Defaults)
{
    EXPECT_EQ(HotKeyCombo::defaultCaptureHotKey(), (HotKeyCombo{0x62, 0x1800}));
    EXPECT_EQ(HotKeyCombo::defaultToolWheelHotKey(), (HotKeyCombo{0x74, 0x800}));
    EXPECT_EQ(HotKeyCombo::defaultCaptureHotKey().label(), "Alt+Super+B");
    EXPECT_EQ(HotKeyCombo::defaultToolWheelHotKey().label(), "Alt+T");
}

TEST(HotKeyCombo, Labels)
{
    const struct
    {
        HotKeyCombo combo;
        const char *label;
    } cases[] = {
        {{0x62, 0x300}, "Ctrl+Shift+B"},
        {{0x62, 0x1b00}, "Ctrl+Alt+Shift+Super+B"},
        {{0x42, 0x100}, "Ctrl+B"},
        {{0xffc2, 0}, "F5"},
        {{0xffc7, 0x200}, "Shift+F10"},
        {{0xffe0, 0}, "F35"},
        {{0x20, 0x100}, "Ctrl+Space"},
        {{0xff0d, 0}, "Return"},
        {{0xff8d, 0}, "Enter"},
        {{0xff1b, 0}, "Esc"},
        {{0xff08, 0}, "Backspace"},
        {{0xffff, 0}, "Delete"},
        {{0xff51, 0}, "Left"},
        {{0xff55, 0}, "PageUp"},
        {{0xffb3, 0}, "Keypad 3"},
        {{0xffab, 0}, "Keypad +"},
        {{0x5c, 0x800}, "Alt+\\"},
        {{0x60, 0}, "`"},
        {{0x31, 0x100}, "Ctrl+1"},
        {{0xe9, 0}, "É"},
        {{0xdf, 0}, "ß"},
        {{0x62, 0x400}, "B"}, // bits other than the four are ignored
        {{0xfe03, 0}, "Key65027"},
        {{0, 0}, "Key0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.combo.label(), QString::fromUtf8(c.label)) << c.label;
}

TEST(KeystrokeLoggingMode, Texts)
{
    EXPECT_EQ(
        allKeystrokeLoggingModes(),
        (QList<KeystrokeLoggingMode>{KeystrokeLoggingMode::text, KeystrokeLoggingMode::keysOnly,
                                     KeystrokeLoggingMode::off}));
    EXPECT_EQ(toText(KeystrokeLoggingMode::keysOnly), "keysOnly");
    EXPECT_EQ(fromText<KeystrokeLoggingMode>(u"keysOnly"), KeystrokeLoggingMode::keysOnly);
    EXPECT_EQ(fromText<KeystrokeLoggingMode>(u"keysonly"), std::nullopt);
    EXPECT_EQ(fromText<KeystrokeLoggingMode>(u"Off"), std::nullopt);
}

TEST(FrameDetail, Texts)
{
    EXPECT_EQ(allFrameDetails(), (QList<FrameDetail>{FrameDetail::low, FrameDetail::high}));
    EXPECT_EQ(fromText<FrameDetail>(u"low"), FrameDetail::low);
    EXPECT_EQ(fromText<FrameDetail>(u" low"), std::nullopt);
    EXPECT_EQ(fromText<FrameDetail>(u"low "), std::nullopt);
    EXPECT_EQ(fromText<FrameDetail>(u"High"), std::nullopt);
    EXPECT_EQ(toText(FrameDetail::high), "high");
}

TEST(ToastPosition, Texts)
{
    EXPECT_EQ(allToastPositions(),
              (QList<ToastPosition>{ToastPosition::topCenter, ToastPosition::topRight,
                                    ToastPosition::bottomRight, ToastPosition::bottomCenter}));
    EXPECT_EQ(fromText<ToastPosition>(u"topCenter"), ToastPosition::topCenter);
    EXPECT_EQ(fromText<ToastPosition>(u"TopCenter"), std::nullopt);
    EXPECT_EQ(fromText<ToastPosition>(u""), std::nullopt);
    for (ToastPosition position : allToastPositions())
        EXPECT_EQ(fromText<ToastPosition>(toText(position)), position);
}

TEST(SettingsEnumerations, JsonForms)
{
    EXPECT_EQ(encodeToastPosition(ToastPosition::bottomRight), QJsonValue("bottomRight"));
    EXPECT_EQ(decodeToastPosition(QJsonValue("bottomCenter")), ToastPosition::bottomCenter);
    EXPECT_THROW(decodeToastPosition(QJsonValue("BottomCenter")), json::DecodeError);
    EXPECT_THROW(decodeToastPosition(QJsonValue(1)), json::DecodeError);
    EXPECT_EQ(encodeFrameDetail(FrameDetail::low), QJsonValue("low"));
    EXPECT_EQ(decodeFrameDetail(QJsonValue("high")), FrameDetail::high);
    EXPECT_THROW(decodeFrameDetail(QJsonValue(QJsonValue::Null)), json::DecodeError);
    EXPECT_EQ(encodeKeystrokeLoggingMode(KeystrokeLoggingMode::off), QJsonValue("off"));
    EXPECT_EQ(decodeKeystrokeLoggingMode(QJsonValue("text")), KeystrokeLoggingMode::text);
    EXPECT_THROW(decodeKeystrokeLoggingMode(QJsonValue(QJsonArray{"text"})), json::DecodeError);
}

TEST(SettingsEnumerations, HashIsThatOfTheStoredText)
{
    EXPECT_EQ(qHash(ToastPosition::topRight, 7), qHash(QStringLiteral("topRight"), 7));
    EXPECT_EQ(qHash(FrameDetail::low, 0), qHash(QStringLiteral("low"), 0));
    EXPECT_EQ(qHash(KeystrokeLoggingMode::keysOnly, 3), qHash(QStringLiteral("keysOnly"), 3));
}
