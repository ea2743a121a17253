#include "ui/wheel/ToolWheelKeys.h"

#include <Qt>

namespace tollix {

ToolWheelKey toolWheelKey(int key, const QList<WheelTool> &tools)
{
    if (key == Qt::Key_Escape)
        return {ToolWheelKey::Kind::close, WheelTool::pen};
    if (key < Qt::Key_0 || key > Qt::Key_9)
        return {};
    const std::optional<WheelTool> tool = wheelToolForShortcut(key - Qt::Key_0);
    if (!tool || !tools.contains(*tool))
        return {};
    return {ToolWheelKey::Kind::pick, *tool};
}

} // namespace tollix
