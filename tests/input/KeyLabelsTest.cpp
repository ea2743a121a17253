#include "input/KeyLabels.h"
#include "input/LeaderKeyLabel.h"
#include "model/HotKeyCombo.h"

#include <QSet>

#include <gtest/gtest.h>

#include "InputTestPrinting.h"

#include <X11/keysym.h>

using namespace tollix;
using namespace Qt::StringLiterals;

TEST(KeyLabels, ModifierNamesInFixedOrder)
{
    const struct
    {
        quint32 mask;
        const char *symbols;
    } cases[] = {
        {0x1b00, "Ctrl+Alt+Shift+Super+"},
        {0x1000 | 0x100, "Ctrl+Super+"},
        {0x200 | 0x800, "Alt+Shift+"},
        {0x100, "Ctrl+"},
        {0, ""},
        {0x400 | 0x10000, ""}, // other bits are ignored
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyLabels::modifierSymbols(c.mask), QString::fromUtf8(c.symbols)) << c.mask;
}

TEST(KeyLabels, KeyNames)
{
    const struct
    {
        quint32 keysym;
        const char *name;
    } cases[] = {
        {XK_space, "Space"},
        {XK_Delete, "Delete"},
        {XK_BackSpace, "Backspace"},
        {XK_KP_Enter, "Enter"},
        {XK_Return, "Return"},
        {XK_Clear, "Clear"},
        {XK_F5, "F5"},
        {XK_Left, "Left"},
        {XK_b, "B"},
        {XK_KP_7, "Keypad 7"},
        {XK_comma, ","},
        {0x1000259, "Ə"},
        {XK_ISO_Level3_Shift, "Key65027"},
        {10, "Key10"},
        {0x1000000, "Key16777216"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyLabels::keyName(c.keysym), QString::fromUtf8(c.name)) << c.keysym;
}

TEST(KeyLabels, HotKeyTextIsModifiersThenKey)
{
    const HotKeyCombo capture = HotKeyCombo::defaultCaptureHotKey();
    EXPECT_EQ(KeyLabels::modifierSymbols(capture.carbonModifiers) +
                  KeyLabels::keyName(capture.keyCode),
              "Alt+Super+B");
    EXPECT_EQ(KeyLabels::modifierSymbols(0) + KeyLabels::keyName(XK_F5), "F5");
}

TEST(KeyLabels, QtModifiersBecomeTheStoredMask)
{
    EXPECT_EQ(KeyLabels::carbonModifiers(Qt::ControlModifier | Qt::KeypadModifier), 0x100u);
    EXPECT_EQ(KeyLabels::carbonModifiers(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier |
                                         Qt::MetaModifier),
              0x1b00u);
    EXPECT_EQ(KeyLabels::carbonModifiers(Qt::GroupSwitchModifier), 0u);
}

TEST(KeyLabels, SpecialKeysAreExactlyTheNamedOnes)
{
    // Written from the keysyms themselves, independently of the key-code
    // table the list is built from: a wrong or missing code there shows up
    // as a key too many or too few.
    QSet<quint32> expected = {XK_Return,  XK_Tab,       XK_space,  XK_BackSpace,
                              XK_Escape,  XK_Delete,    XK_Left,   XK_Right,
                              XK_Up,      XK_Down,      XK_Home,   XK_End,
                              XK_Page_Up, XK_Page_Down, XK_Insert, XK_KP_Enter};
    for (quint32 keysym = XK_F1; keysym <= XK_F20; ++keysym)
        expected.insert(keysym);

    const auto &special = KeyLabels::specialKeyNames();
    const QList<quint32> keys = special.keys();
    EXPECT_EQ(QSet<quint32>(keys.begin(), keys.end()), expected);
    for (auto it = special.begin(); it != special.end(); ++it)
        EXPECT_FALSE(it.value().startsWith(u"Key"_s)) << it.key() << " has no name";
    for (quint32 keysym : {quint32(XK_a), quint32(XK_F21), quint32(XK_KP_1), quint32(XK_Menu)})
        EXPECT_FALSE(special.contains(keysym)) << keysym;
    EXPECT_EQ(special.value(XK_KP_Enter), "Enter");
}

TEST(LeaderKeyLabel, Formats)
{
    using M = LeaderKeyLabel::Modifier;
    const struct
    {
        QSet<M> modifiers;
        const char *key;
        std::optional<QString> label;
    } cases[] = {
        {{}, "SPC", u"Space"_s},
        {{}, " ", u"Space"_s},
        {{M::control}, "a", u"Ctrl + A"_s},
        {{M::command, M::shift}, "k", u"Shift + Super + K"_s},
        {{M::shift, M::option, M::control, M::command}, "x", u"Ctrl + Alt + Shift + Super + X"_s},
        {{M::option}, "f12", u"Alt + F12"_s},
        {{}, "f05", u"F5"_s},
        {{}, "F+24", u"F24"_s},
        {{}, "a", u"a"_s},
        {{}, "é", u"é"_s},
        {{M::control}, "é", u"Ctrl + É"_s},
        {{}, "Escape", u"Esc"_s},
        {{M::control}, "bslash", u"Ctrl + \\"_s},
        {{}, "bar", u"|"_s},
        {{}, "lt", u"<"_s},
        {{}, "PgDn", u"Page Down"_s},
        {{}, "left", u"Left"_s},
        {{}, "f25", std::nullopt},
        {{}, "f0", std::nullopt},
        {{}, "f-1", std::nullopt},
        {{}, "f 5", std::nullopt},
        {{}, "leader", std::nullopt},
        {{}, "", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyLabel::format(c.modifiers, QString::fromUtf8(c.key)), c.label) << c.key;
}
