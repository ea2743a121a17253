#include "ui/quick/QuickWindowKeys.h"

namespace tollix {

QuickKeyCommand quickKeyCommand(const QuickKeyPress &press)
{
    const Qt::KeyboardModifiers relevant =
        press.modifiers &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((press.key == Qt::Key_D && relevant == (Qt::ShiftModifier | Qt::ControlModifier)) ||
        press.key == Qt::Key_F5)
        return QuickKeyCommand::toggleDictation;
    if (press.key == Qt::Key_F10 && (relevant & Qt::ShiftModifier))
        return QuickKeyCommand::microphoneMenu;
    if (press.key == Qt::Key_V && relevant == Qt::ControlModifier)
        return QuickKeyCommand::paste;
    if (press.key == Qt::Key_Escape)
        return QuickKeyCommand::escape;
    if ((press.key == Qt::Key_Return || press.key == Qt::Key_Enter) && press.isDictating &&
        relevant == Qt::NoModifier && !press.composing)
        return QuickKeyCommand::sendWhileDictating;
    return QuickKeyCommand::pass;
}

} // namespace tollix
