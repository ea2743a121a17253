#pragma once

#include "app/marking/QuickCaptureState.h"

#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// The texts and choices of the quick capture window that depend on its
// state; the widgets only show them.
namespace QuickWindowRules {

// The live transcript shown greyed after the note: none unless dictating,
// "Listening…" until the first words arrive.
std::optional<QString> heard(const QuickCaptureState &state);
bool showsPlaceholder(const QuickCaptureState &state);
inline const QString placeholder = QStringLiteral("Type or dictate a pointer, paste a screenshot…");

QString handleHelp(bool drawerOpen);
QString sendHelp(const QuickCaptureState &state);
QString sendAccessibleName(const QuickCaptureState &state);
QString micAccessibleName(const QuickCaptureState &state);
inline const QString micHelp =
    QStringLiteral("Press to dictate. Hold to dictate and send. Ctrl+Shift+D · F5\n"
                   "Right-click or press Shift+F10 to choose a microphone.");
inline const QString markupHelp = QStringLiteral("Choose sketch tool · Alt+T or Space T");

// Space or Return on the focused microphone button.
enum class MicKey { toggleDictation, send, nothing };
MicKey micKey(bool isReturn, const QuickCaptureState &state);

// The microphone menu: "System default", then the devices; the checked
// one is the chosen device (none checked when it is no longer listed).
struct MicrophoneItem
{
    QString title;
    std::optional<QString> id;
    bool checked = false;
    bool separatorBefore = false;

    bool operator==(const MicrophoneItem &) const = default;
};
QList<MicrophoneItem> microphoneMenu(const QuickCaptureState &state);

} // namespace QuickWindowRules

} // namespace tollix
