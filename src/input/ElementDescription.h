#pragma once

#include "model/ElementInfo.h"
#include "platform/accessibility/AccessibleNode.h"
#include "platform/input/WindowLookup.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tollix {

using PointerWindow = platform::WindowUnderPointer;

// What lies under a click: the element's accessibility description and the
// title of the window that holds it.
struct ElementDescription
{
    ElementInfo element;
    std::optional<QString> windowTitle;

    bool operator==(const ElementDescription &) const = default;
};

// Longest element value kept, in characters; a longer one is dropped, not
// shortened.
inline constexpr qsizetype longestElementValue = 80;
// Parents walked for a title.
inline constexpr int parentsWalkedForTitle = 4;

// The element at (x, y), root coordinates, described over the accessibility
// bus. None when the bus is not there, when the point lies over one of
// Tollix's own windows (a passive drawing overlay's windows do not count),
// or when no element is there. Blocking: runs on the accessibility queue.
std::optional<ElementDescription> describeElement(double x, double y);

// The description rules applied to one element: its attributes, a label's
// title when it has neither title nor description, a titled parent's title
// (and, for a generic element, its role) when it has neither title nor
// value, and its window's title. A text-entry element's value is never
// read.
ElementDescription describeElement(const platform::AccessibleNode &element);

// The front-most ordinary window at (x, y) with the process that owns it.
std::optional<PointerWindow> windowAtPoint(double x, double y);
// The title of the front-most ordinary window of process pid.
std::optional<QString> frontWindowTitle(qint32 pid);

// A text attribute trimmed of white space; none when absent, not text or
// empty after trimming.
std::optional<QString> axString(const platform::AccessibleNode &element,
                                platform::AccessibleAttribute attribute);
// The value: a text trimmed of white space (possibly empty), a number in
// its shortest decimal form; none otherwise.
std::optional<QString> axValueString(const platform::AccessibleNode &element);

// Whether (x, y) lies in a window of process ownPid whose bounds are known
// and whose number is not excluded.
bool isOverOwnWindow(double x, double y, const QList<platform::OnScreenWindow> &windows,
                     qint32 ownPid, const QSet<quint32> &excludedWindowNumbers);

} // namespace tollix
