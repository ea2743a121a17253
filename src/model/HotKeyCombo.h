#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// One global keyboard shortcut, in its Linux form.
//
// carbonModifiers keeps the stored bit values, with Linux meanings:
// 0x100 is Ctrl, 0x200 Shift, 0x800 Alt, 0x1000 Super. keyCode holds an X
// keysym (XK_b for the B key); keysymForMacKeyCode translates the macOS
// virtual key codes that older settings and key tables use.
struct HotKeyCombo
{
    static constexpr quint32 ctrlModifier = 0x100;
    static constexpr quint32 shiftModifier = 0x200;
    static constexpr quint32 altModifier = 0x800;
    static constexpr quint32 superModifier = 0x1000;
    static constexpr quint32 allModifiers =
        ctrlModifier | shiftModifier | altModifier | superModifier;

    quint16 keyCode = 0;
    quint32 carbonModifiers = 0;

    bool operator==(const HotKeyCombo &) const = default;

    // {"keyCode": n, "carbonModifiers": m}.
    QJsonObject toJson() const;
    // Both members required, each an integer within its field's range;
    // anything else makes the whole value unreadable. Throws
    // json::DecodeError.
    static HotKeyCombo fromJson(const QJsonValue &json);

    // "Ctrl+Shift+B": the modifier names, then the key name, joined by "+".
    QString label() const;

    // Whether the combination may be taken from every other program: it
    // holds Ctrl, Alt or Super. A key alone, or with Shift only, is one that
    // programs type or bind themselves (F5 reloads a browser's page).
    bool canBeGlobal() const;

    // The names of the modifier bits in Linux order: Ctrl, Alt, Shift,
    // Super. Other bits are ignored.
    static QList<QString> modifierNames(quint32 carbonModifiers);
    // The display name of a keysym: "B", "F5", "Space", "Keypad 1", the
    // character of a Unicode keysym; "Key" followed by the decimal code for
    // keysyms it does not know.
    static QString keyName(quint32 keysym);

    // The keysym of the key that a macOS virtual key code names on an ANSI
    // keyboard (the 100 keys of the key-name tables); nothing for
    // other codes.
    static std::optional<quint16> keysymForMacKeyCode(quint16 macKeyCode);
    // The combination written as a macOS key code and Carbon mask.
    static std::optional<HotKeyCombo> fromMac(quint16 macKeyCode, quint32 carbonModifiers);

    // The defaults of the settings hotKey and toolWheelHotKey:
    // macOS key code 11 with 0x1800 (Super+Alt+B on Linux), and key
    // code 17 with 0x800 (Alt+T).
    static HotKeyCombo defaultCaptureHotKey();
    static HotKeyCombo defaultToolWheelHotKey();
    // The default of the setting microphoneHotKey: Super+F5. No desktop's
    // or common program's default binds it, and it keeps F5 as the key to
    // remember.
    static HotKeyCombo defaultMicrophoneHotKey();
};

// Combines keyCode, then carbonModifiers.
size_t qHash(const HotKeyCombo &combo, size_t seed = 0);

} // namespace tollix
