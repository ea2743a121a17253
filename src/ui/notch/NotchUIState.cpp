#include "ui/notch/NotchUIState.h"

namespace tollix {

void NotchUIState::setExpanded(bool value)
{
    if (m_expanded == value)
        return;
    m_expanded = value;
    emit expandedChanged();
}

void NotchUIState::setEditing(bool value)
{
    if (m_editing == value)
        return;
    m_editing = value;
    emit editingChanged();
}

void NotchUIState::setModal(bool value)
{
    if (m_modal == value)
        return;
    m_modal = value;
    emit modalChanged();
}

void NotchUIState::resetInteraction()
{
    setEditing(false);
    setModal(false);
}

} // namespace tollix
