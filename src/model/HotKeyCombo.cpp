#include "model/HotKeyCombo.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

// Header only: the keysym numbers, no Xlib.
#include <X11/keysym.h>

#include <QHash>

#include <limits>

namespace tollix {

namespace {

struct MacKey
{
    quint16 macKeyCode;
    quint16 keysym;
};

// The two key-name tables (36 special keys, 64 character keys of
// the ANSI layout), by macOS virtual key code, with the X keysym of the key
// in the same place of a PC keyboard. Letters map to their lower-case
// keysyms, as an unshifted key reports them.
constexpr MacKey macKeys[] = {
    // Special keys.
    {36, XK_Return},
    {48, XK_Tab},
    {49, XK_space},
    {51, XK_BackSpace}, // the Mac "Delete" key
    {53, XK_Escape},
    {117, XK_Delete}, // forward delete
    {123, XK_Left},
    {124, XK_Right},
    {126, XK_Up},
    {125, XK_Down},
    {115, XK_Home},
    {119, XK_End},
    {116, XK_Page_Up},
    {121, XK_Page_Down},
    {114, XK_Insert}, // the Mac "Help" key sits where a PC keyboard has Insert
    {76, XK_KP_Enter},
    {122, XK_F1},
    {120, XK_F2},
    {99, XK_F3},
    {118, XK_F4},
    {96, XK_F5},
    {97, XK_F6},
    {98, XK_F7},
    {100, XK_F8},
    {101, XK_F9},
    {109, XK_F10},
    {103, XK_F11},
    {111, XK_F12},
    {105, XK_F13},
    {107, XK_F14},
    {113, XK_F15},
    {106, XK_F16},
    {64, XK_F17},
    {79, XK_F18},
    {80, XK_F19},
    {90, XK_F20},
    // Character keys.
    {0, XK_a},
    {1, XK_s},
    {2, XK_d},
    {3, XK_f},
    {4, XK_h},
    {5, XK_g},
    {6, XK_z},
    {7, XK_x},
    {8, XK_c},
    {9, XK_v},
    {11, XK_b},
    {12, XK_q},
    {13, XK_w},
    {14, XK_e},
    {15, XK_r},
    {16, XK_y},
    {17, XK_t},
    {18, XK_1},
    {19, XK_2},
    {20, XK_3},
    {21, XK_4},
    {22, XK_6},
    {23, XK_5},
    {24, XK_equal},
    {25, XK_9},
    {26, XK_7},
    {27, XK_minus},
    {28, XK_8},
    {29, XK_0},
    {30, XK_bracketright},
    {31, XK_o},
    {32, XK_u},
    {33, XK_bracketleft},
    {34, XK_i},
    {35, XK_p},
    {37, XK_l},
    {38, XK_j},
    {39, XK_apostrophe},
    {40, XK_k},
    {41, XK_semicolon},
    {42, XK_backslash},
    {43, XK_comma},
    {44, XK_slash},
    {45, XK_n},
    {46, XK_m},
    {47, XK_period},
    {50, XK_grave},
    {65, XK_KP_Decimal},
    {67, XK_KP_Multiply},
    {69, XK_KP_Add},
    {71, XK_Clear}, // keypad Clear
    {75, XK_KP_Divide},
    {78, XK_KP_Subtract},
    {81, XK_KP_Equal},
    {82, XK_KP_0},
    {83, XK_KP_1},
    {84, XK_KP_2},
    {85, XK_KP_3},
    {86, XK_KP_4},
    {87, XK_KP_5},
    {88, XK_KP_6},
    {89, XK_KP_7},
    {91, XK_KP_8},
    {92, XK_KP_9},
};

static_assert(std::size(macKeys) == 100);

struct KeyLabel
{
    quint16 keysym;
    const char *label;
};

// Names of keys that are not a printable character, in Linux habit.
constexpr KeyLabel specialLabels[] = {
    {XK_Return, "Return"},
    {XK_Tab, "Tab"},
    {XK_ISO_Left_Tab, "Tab"},
    {XK_space, "Space"},
    {XK_BackSpace, "Backspace"},
    {XK_Escape, "Esc"},
    {XK_Delete, "Delete"},
    {XK_Insert, "Insert"},
    {XK_Left, "Left"},
    {XK_Right, "Right"},
    {XK_Up, "Up"},
    {XK_Down, "Down"},
    {XK_Home, "Home"},
    {XK_End, "End"},
    {XK_Page_Up, "PageUp"},
    {XK_Page_Down, "PageDown"},
    {XK_Help, "Help"},
    {XK_Menu, "Menu"},
    {XK_Print, "Print"},
    {XK_Pause, "Pause"},
    {XK_Scroll_Lock, "ScrollLock"},
    {XK_Num_Lock, "NumLock"},
    {XK_Caps_Lock, "CapsLock"},
    {XK_Clear, "Clear"},
    {XK_KP_Enter, "Enter"},
    {XK_KP_Space, "Keypad Space"},
    {XK_KP_Tab, "Keypad Tab"},
    {XK_KP_Home, "Keypad Home"},
    {XK_KP_Left, "Keypad Left"},
    {XK_KP_Up, "Keypad Up"},
    {XK_KP_Right, "Keypad Right"},
    {XK_KP_Down, "Keypad Down"},
    {XK_KP_Page_Up, "Keypad PageUp"},
    {XK_KP_Page_Down, "Keypad PageDown"},
    {XK_KP_End, "Keypad End"},
    {XK_KP_Begin, "Keypad Begin"},
    {XK_KP_Insert, "Keypad Insert"},
    {XK_KP_Delete, "Keypad Delete"},
    {XK_KP_Equal, "Keypad ="},
    {XK_KP_Multiply, "Keypad *"},
    {XK_KP_Add, "Keypad +"},
    {XK_KP_Separator, "Keypad ,"},
    {XK_KP_Subtract, "Keypad -"},
    {XK_KP_Decimal, "Keypad ."},
    {XK_KP_Divide, "Keypad /"},
};

const QHash<quint16, quint16> &macKeyTable()
{
    static const QHash<quint16, quint16> table = [] {
        QHash<quint16, quint16> built;
        for (const MacKey &key : macKeys)
            built.insert(key.macKeyCode, key.keysym);
        return built;
    }();
    return table;
}

const QHash<quint32, QString> &specialLabelTable()
{
    static const QHash<quint32, QString> table = [] {
        QHash<quint32, QString> built;
        for (const KeyLabel &key : specialLabels)
            built.insert(key.keysym, QString::fromUtf8(key.label));
        return built;
    }();
    return table;
}

template<class T> T decodeUnsigned(const QJsonValue &value)
{
    const qint64 number = json::decodeInt(value);
    if (number < 0 || number > static_cast<qint64>(std::numeric_limits<T>::max()))
        json::fail(QStringLiteral("Number %1 does not fit %2 bits")
                       .arg(number)
                       .arg(std::numeric_limits<T>::digits));
    return static_cast<T>(number);
}

// A character keeps its upper case only when that is one character too (not
// for ß).
QString upperCased(const QString &character)
{
    const QString upper = character.toUpper();
    return upper.size() == character.size() ? upper : character;
}

} // namespace

QJsonObject HotKeyCombo::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("keyCode"), static_cast<qint64>(keyCode));
    object.insert(QStringLiteral("carbonModifiers"), static_cast<qint64>(carbonModifiers));
    return object;
}

HotKeyCombo HotKeyCombo::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json::decodeObject(json);
    HotKeyCombo combo;
    combo.keyCode = json::required(object, QStringLiteral("keyCode"), decodeUnsigned<quint16>);
    combo.carbonModifiers =
        json::required(object, QStringLiteral("carbonModifiers"), decodeUnsigned<quint32>);
    return combo;
}

QString HotKeyCombo::label() const
{
    QList<QString> parts = modifierNames(carbonModifiers);
    parts.append(keyName(keyCode));
    return parts.join(u'+');
}

QList<QString> HotKeyCombo::modifierNames(quint32 carbonModifiers)
{
    QList<QString> names;
    if (carbonModifiers & ctrlModifier)
        names.append(QStringLiteral("Ctrl"));
    if (carbonModifiers & altModifier)
        names.append(QStringLiteral("Alt"));
    if (carbonModifiers & shiftModifier)
        names.append(QStringLiteral("Shift"));
    if (carbonModifiers & superModifier)
        names.append(QStringLiteral("Super"));
    return names;
}

QString HotKeyCombo::keyName(quint32 keysym)
{
    if (const auto found = specialLabelTable().constFind(keysym);
        found != specialLabelTable().constEnd())
        return *found;
    if (keysym >= XK_F1 && keysym <= XK_F35)
        return QStringLiteral("F%1").arg(keysym - XK_F1 + 1);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return QStringLiteral("Keypad %1").arg(keysym - XK_KP_0);
    // Latin-1 keysyms are their own code points.
    if ((keysym > XK_space && keysym <= XK_asciitilde) ||
        (keysym > XK_nobreakspace && keysym <= XK_ydiaeresis)) {
        const QChar character(keysym);
        // The upper case of ß and ÿ is not one Latin-1 character: keep them.
        const QChar upper = character.toUpper();
        return QString(upper.unicode() <= 0xff ? upper : character);
    }
    // Keysyms 0x1000100 and above stand for the Unicode character
    // keysym - 0x1000000.
    if (keysym >= 0x1000100 && keysym <= 0x110ffff) {
        const char32_t codePoint = keysym - 0x1000000;
        if (QChar::isPrint(codePoint))
            return upperCased(QString::fromUcs4(&codePoint, 1));
    }
    return QStringLiteral("Key%1").arg(keysym);
}

std::optional<quint16> HotKeyCombo::keysymForMacKeyCode(quint16 macKeyCode)
{
    if (const auto found = macKeyTable().constFind(macKeyCode); found != macKeyTable().constEnd())
        return *found;
    return std::nullopt;
}

std::optional<HotKeyCombo> HotKeyCombo::fromMac(quint16 macKeyCode, quint32 carbonModifiers)
{
    if (const auto keysym = keysymForMacKeyCode(macKeyCode))
        return HotKeyCombo{*keysym, carbonModifiers};
    return std::nullopt;
}

HotKeyCombo HotKeyCombo::defaultCaptureHotKey()
{
    return *fromMac(11, altModifier | superModifier);
}

HotKeyCombo HotKeyCombo::defaultToolWheelHotKey()
{
    return *fromMac(17, altModifier);
}

HotKeyCombo HotKeyCombo::defaultMicrophoneHotKey()
{
    return HotKeyCombo{XK_F5, superModifier};
}

bool HotKeyCombo::canBeGlobal() const
{
    return (carbonModifiers & (ctrlModifier | altModifier | superModifier)) != 0;
}

size_t qHash(const HotKeyCombo &combo, size_t seed)
{
    return hashFields(seed, combo.keyCode, combo.carbonModifiers);
}

} // namespace tollix
