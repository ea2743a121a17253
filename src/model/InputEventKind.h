#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// What one recorded input event stands for. Stored by its case
// name; reading accepts exactly the eighteen names below.
enum class InputEventKind {
    click,
    rightClick,
    doubleClick,
    drag,
    scroll,
    keyPress,
    typing,
    shortcut,
    appFocus,
    windowFocus,
    bugMark,
    speech,
    navigation,
    consoleLog,
    consoleError,
    jsError,
    networkRequest,
    networkError,
};

inline constexpr EnumText<InputEventKind, 18> inputEventKindText{{{
    {InputEventKind::click, u"click"},
    {InputEventKind::rightClick, u"rightClick"},
    {InputEventKind::doubleClick, u"doubleClick"},
    {InputEventKind::drag, u"drag"},
    {InputEventKind::scroll, u"scroll"},
    {InputEventKind::keyPress, u"keyPress"},
    {InputEventKind::typing, u"typing"},
    {InputEventKind::shortcut, u"shortcut"},
    {InputEventKind::appFocus, u"appFocus"},
    {InputEventKind::windowFocus, u"windowFocus"},
    {InputEventKind::bugMark, u"bugMark"},
    {InputEventKind::speech, u"speech"},
    {InputEventKind::navigation, u"navigation"},
    {InputEventKind::consoleLog, u"consoleLog"},
    {InputEventKind::consoleError, u"consoleError"},
    {InputEventKind::jsError, u"jsError"},
    {InputEventKind::networkRequest, u"networkRequest"},
    {InputEventKind::networkError, u"networkError"},
}}};

inline QString toText(InputEventKind kind)
{
    return inputEventKindText.text(kind);
}

template<> inline std::optional<InputEventKind> fromText<InputEventKind>(QStringView text)
{
    return inputEventKindText.value(text);
}

// Every case, in declaration order.
inline QList<InputEventKind> allInputEventKinds()
{
    return inputEventKindText.allCases();
}

// JSON form: the stored string; decoding throws json::DecodeError for any
// other value.
inline QJsonValue encodeInputEventKind(InputEventKind kind)
{
    return inputEventKindText.encode(kind);
}

inline InputEventKind decodeInputEventKind(const QJsonValue &json)
{
    return inputEventKindText.decode(json);
}

// consoleError, jsError and networkError: the only kinds that can set off an
// automatic mark and that capture panels offer to attach or mute.
constexpr bool isBrowserError(InputEventKind kind)
{
    return kind == InputEventKind::consoleError || kind == InputEventKind::jsError ||
           kind == InputEventKind::networkError;
}

// click to shortcut: the events a pointer or the keyboard makes.
constexpr bool isPointerOrKeyboard(InputEventKind kind)
{
    switch (kind) {
    case InputEventKind::click:
    case InputEventKind::rightClick:
    case InputEventKind::doubleClick:
    case InputEventKind::drag:
    case InputEventKind::scroll:
    case InputEventKind::keyPress:
    case InputEventKind::typing:
    case InputEventKind::shortcut:
        return true;
    default:
        return false;
    }
}

// The name of the symbol that stands for the kind in event lists.
QString symbolName(InputEventKind kind);

inline size_t qHash(InputEventKind kind, size_t seed = 0)
{
    return ::qHash(static_cast<int>(kind), seed);
}

} // namespace tollix
