#include "input/KeyLabels.h"

#include "model/HotKeyCombo.h"

namespace tollix::KeyLabels {

namespace {

// The special keys by their macOS virtual key codes, translated through the
// one key table of HotKeyCombo.
constexpr quint16 specialMacKeyCodes[] = {
    36, 48,  49, 51, 53, 117, 123, 124, 126, 125, 115, 119, 116, 121, 114, 76, 122, 120,
    99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113, 106, 64,  79, 80,  90,
};

static_assert(std::size(specialMacKeyCodes) == 36);

} // namespace

QString modifierSymbols(quint32 carbonModifiers)
{
    QString symbols;
    for (const QString &name : HotKeyCombo::modifierNames(carbonModifiers))
        symbols += name + u'+';
    return symbols;
}

QString keyName(quint32 keysym)
{
    return HotKeyCombo::keyName(keysym);
}

quint32 carbonModifiers(Qt::KeyboardModifiers modifiers)
{
    quint32 mask = 0;
    if (modifiers & Qt::ControlModifier)
        mask |= HotKeyCombo::ctrlModifier;
    if (modifiers & Qt::ShiftModifier)
        mask |= HotKeyCombo::shiftModifier;
    if (modifiers & Qt::AltModifier)
        mask |= HotKeyCombo::altModifier;
    if (modifiers & Qt::MetaModifier)
        mask |= HotKeyCombo::superModifier;
    return mask;
}

const QHash<quint32, QString> &specialKeyNames()
{
    static const QHash<quint32, QString> names = [] {
        QHash<quint32, QString> built;
        for (quint16 macKeyCode : specialMacKeyCodes) {
            const quint16 keysym = *HotKeyCombo::keysymForMacKeyCode(macKeyCode);
            built.insert(keysym, keyName(keysym));
        }
        return built;
    }();
    return names;
}

} // namespace tollix::KeyLabels
