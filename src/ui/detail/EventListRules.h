#pragma once

#include "model/InputEvent.h"
#include "model/InputEventKind.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// What the event list beside the player shows and does, apart from drawing.
namespace tollix::EventListRules {

// An event counts as reached this long before the playhead gets there; a
// row jumps the video this long before its event.
inline constexpr double lead = 0.2;

// The events as listed: window-focus changes are never shown.
QList<InputEvent> shownEvents(const QList<InputEvent> &events);
// The row the playhead is at: the last shown event at most lead seconds
// after currentTime.
std::optional<QUuid> activeEventID(const QList<InputEvent> &shown, double currentTime);
// Where a click on the row of an event at time moves the video.
double selectTime(double eventTime);
// The tint of an event kind, in the list and its icons.
QColor tint(InputEventKind kind);
// The symbol drawn for an event kind.
QString symbolName(InputEventKind kind);
// The row's text: the event's summary and where it happened.
QString rowText(const InputEvent &event);

inline constexpr const char *emptyTitle = "No input events";
// Under the title: how later captures get clicks and keys, or, in a Wayland
// session, where no permission gives them, what such a session records.
QString emptyDescription(bool waylandSession);

} // namespace tollix::EventListRules
