#pragma once

#include <QString>

#include <optional>

namespace tollix {

// The scripts the bridge runs inside pages. Both describe an element the same
// way: a CSS selector of at most six levels (stopping at the first id, with
// two classes at most and :nth-of-type among same-named siblings), the lower-
// case tag, and the first 120 units of its text. An element's text is what
// it shows, else its aria-label or placeholder. A field one types or picks in
// (an input of any kind, a textarea, a select, an editable region, or
// anything inside one) is never described by its value: its text is its
// label, role, name and placeholder, as "Card number (textbox,
// name=card)", so nothing typed leaves the page. Text around a field leaves
// the field out.
namespace PageScripts {

// Reports every click and context-menu click in the document to the page-
// side function named binding (whose calls reach the bridge as
// notifications) as a JSON text {selector, tag, text}. Installs once per
// document however often it runs.
QString clickCapture(const QString &binding);

// Evaluates to {selector, tag, text} of the element under the screen point,
// or null when the point is outside the page's viewport, nothing is there or
// the page fails. Nothing for a point that is not a finite number.
std::optional<QString> elementProbe(double screenX, double screenY);

} // namespace PageScripts

} // namespace tollix
