#include "input/ElementDescription.h"

#include "input/PassiveOverlayWindows.h"
#include "model/TextCut.h"
#include "platform/accessibility/AccessibilityClient.h"

#include <QLocale>

#include <unistd.h>

namespace tollix {

using platform::AccessibleAttribute;
using platform::AccessibleNode;
using platform::AccessibleValue;

namespace {

// Roles whose value is what the user typed.
const QSet<QString> &textEntryRoles()
{
    static const QSet<QString> roles{
        QStringLiteral("text"),      QStringLiteral("entry"),   QStringLiteral("password text"),
        QStringLiteral("combo box"), QStringLiteral("editbar"), QStringLiteral("terminal"),
    };
    return roles;
}

// Roles that say little on their own, so a titled parent's role replaces
// them.
const QSet<QString> &genericRoles()
{
    static const QSet<QString> roles{
        QStringLiteral("panel"),  QStringLiteral("filler"), QStringLiteral("section"),
        QStringLiteral("image"),  QStringLiteral("icon"),   QStringLiteral("label"),
        QStringLiteral("static"),
    };
    return roles;
}

// Never destroyed: at exit it would outlive the X error handling it uses.
platform::WindowLookup &windowLookup()
{
    static platform::WindowLookup *lookup = new platform::WindowLookup;
    return *lookup;
}

QString decimalText(double number)
{
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// A label's own title, else its text value.
std::optional<QString> labelText(const AccessibleNode &label)
{
    if (auto title = axString(label, AccessibleAttribute::title))
        return title;
    return axString(label, AccessibleAttribute::value);
}

void takeTitleFromParents(const AccessibleNode &element, ElementInfo &info)
{
    std::shared_ptr<AccessibleNode> parent = element.parent();
    for (int walked = 0; walked < parentsWalkedForTitle && parent; ++walked) {
        if (parent->isWindowOrApplication())
            return;
        auto title = axString(*parent, AccessibleAttribute::title);
        if (!title)
            title = axString(*parent, AccessibleAttribute::description);
        if (title) {
            info.title = title;
            if (!info.role || genericRoles().contains(*info.role)) {
                info.role = axString(*parent, AccessibleAttribute::role);
                info.roleDescription = axString(*parent, AccessibleAttribute::roleDescription);
            }
            return;
        }
        parent = parent->parent();
    }
}

} // namespace

std::optional<QString> axString(const AccessibleNode &element, AccessibleAttribute attribute)
{
    const AccessibleValue value = element.attribute(attribute);
    const auto *text = std::get_if<QString>(&value);
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> axValueString(const AccessibleNode &element)
{
    const AccessibleValue value = element.attribute(AccessibleAttribute::value);
    if (const auto *text = std::get_if<QString>(&value))
        return text->trimmed();
    if (const auto *number = std::get_if<double>(&value))
        return decimalText(*number);
    return std::nullopt;
}

ElementDescription describeElement(const AccessibleNode &element)
{
    ElementInfo info;
    info.role = axString(element, AccessibleAttribute::role);
    info.subrole = axString(element, AccessibleAttribute::subrole);
    info.roleDescription = axString(element, AccessibleAttribute::roleDescription);
    info.title = axString(element, AccessibleAttribute::title);
    info.elementDescription = axString(element, AccessibleAttribute::description);
    info.identifier = axString(element, AccessibleAttribute::identifier);
    info.placeholder = axString(element, AccessibleAttribute::placeholder);
    if (!textEntryRoles().contains(info.role.value_or(QString()))) {
        info.value = axValueString(element);
        if (info.value && characterCount(*info.value) > longestElementValue)
            info.value.reset();
    }
    if (!info.title && !info.elementDescription) {
        if (const auto label = element.titleElement())
            info.title = labelText(*label);
        if (!info.value && !info.title)
            takeTitleFromParents(element, info);
    }
    ElementDescription description;
    description.element = info;
    if (const auto window = element.window())
        description.windowTitle = axString(*window, AccessibleAttribute::title);
    return description;
}

std::optional<ElementDescription> describeElement(double x, double y)
{
    platform::AccessibilityClient &accessibility = platform::AccessibilityClient::shared();
    if (!accessibility.isAvailable())
        return std::nullopt;
    if (isOverOwnWindow(x, y, windowLookup().onScreenWindows(), qint32(getpid()),
                        passiveOverlayWindowNumbers()))
        return std::nullopt;
    const auto element = accessibility.elementAt(QPointF(x, y));
    if (!element)
        return std::nullopt;
    return describeElement(*element);
}

std::optional<PointerWindow> windowAtPoint(double x, double y)
{
    return windowLookup().windowAt(QPointF(x, y));
}

std::optional<QString> frontWindowTitle(qint32 pid)
{
    return windowLookup().frontWindowTitle(pid);
}

bool isOverOwnWindow(double x, double y, const QList<platform::OnScreenWindow> &windows,
                     qint32 ownPid, const QSet<quint32> &excludedWindowNumbers)
{
    const QPointF point(x, y);
    for (const platform::OnScreenWindow &window : windows) {
        if (window.pid != ownPid || !window.bounds || excludedWindowNumbers.contains(window.number))
            continue;
        if (QRectF(*window.bounds).contains(point))
            return true;
    }
    return false;
}

} // namespace tollix
