#include "ui/quick/QuickWindowRules.h"

namespace tollix::QuickWindowRules {

std::optional<QString> heard(const QuickCaptureState &state)
{
    if (!state.isDictating())
        return std::nullopt;
    return state.dictationText().isEmpty() ? QStringLiteral("Listening…") : state.dictationText();
}

bool showsPlaceholder(const QuickCaptureState &state)
{
    return state.note().isEmpty() && !state.isDictating();
}

QString handleHelp(bool drawerOpen)
{
    return drawerOpen ? QStringLiteral("Hide quick actions") : QStringLiteral("Show quick actions");
}

QString sendHelp(const QuickCaptureState &state)
{
    return state.selection().label(state.fixTarget()) +
           QStringLiteral(" · Enter · To dismiss press Esc");
}

QString sendAccessibleName(const QuickCaptureState &state)
{
    return QStringLiteral("Execute ") + state.selection().label(state.fixTarget()) +
           QStringLiteral(". Press Enter");
}

QString micAccessibleName(const QuickCaptureState &state)
{
    return state.isDictating() ? QStringLiteral("Dictating capture note")
                               : QStringLiteral("Dictate note");
}

MicKey micKey(bool isReturn, const QuickCaptureState &state)
{
    if (!isReturn)
        return MicKey::toggleDictation;
    if (state.isDictating())
        return MicKey::nothing;
    return state.dictationReady() ? MicKey::send : MicKey::toggleDictation;
}

QList<MicrophoneItem> microphoneMenu(const QuickCaptureState &state)
{
    QList<MicrophoneItem> items{
        {QStringLiteral("System default"), std::nullopt, !state.microphoneUID(), false}};
    bool first = true;
    for (const AudioInputDevices::Device &device : state.microphones()) {
        items.append({device.name, device.id, state.microphoneUID() == device.id, first});
        first = false;
    }
    return items;
}

} // namespace tollix::QuickWindowRules
