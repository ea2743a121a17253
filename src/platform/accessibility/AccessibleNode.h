#pragma once

#include <QString>

#include <memory>
#include <variant>

namespace tollix::platform {

enum class AccessibleAttribute {
    role,
    subrole,
    roleDescription,
    title,
    description,
    identifier,
    placeholder,
    value,
};

// An attribute as the accessibility interface gave it: absent, a text, or a
// number.
using AccessibleValue = std::variant<std::monostate, QString, double>;

// One element of an application's accessibility tree.
class AccessibleNode
{
public:
    virtual ~AccessibleNode() = default;

    virtual AccessibleValue attribute(AccessibleAttribute attribute) const = 0;
    // The element that labels this one; none when nothing does.
    virtual std::shared_ptr<AccessibleNode> titleElement() const = 0;
    virtual std::shared_ptr<AccessibleNode> parent() const = 0;
    // The top-level window that holds the element; none when it is not in one.
    virtual std::shared_ptr<AccessibleNode> window() const = 0;
    // A top-level window (a child of its application) or an application.
    virtual bool isWindowOrApplication() const = 0;
};

} // namespace tollix::platform
