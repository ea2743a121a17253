#include "ui/capture/CaptureBarState.h"

namespace tollix {

const QStringList &CaptureBarState::buttonIDs()
{
    static const QStringList ids{QStringLiteral("audio"), QStringLiteral("stop"),
                                 QStringLiteral("markup"), QStringLiteral("bug")};
    return ids;
}

void CaptureBarState::setHovering(bool value)
{
    if (m_hovering == value)
        return;
    m_hovering = value;
    emit hoveringChanged();
}

void CaptureBarState::setPointerButton(const std::optional<QString> &value)
{
    if (m_pointerButton == value)
        return;
    m_pointerButton = value;
    emit pointerButtonChanged();
}

void CaptureBarState::setIntro(bool value)
{
    if (m_intro == value)
        return;
    m_intro = value;
    emit introChanged();
}

void CaptureBarState::setMenuOpen(bool value)
{
    if (m_menuOpen == value)
        return;
    m_menuOpen = value;
    emit menuOpenChanged();
}

void CaptureBarState::setFocused(bool value)
{
    if (m_focused == value)
        return;
    m_focused = value;
    emit focusedChanged();
}

} // namespace tollix
