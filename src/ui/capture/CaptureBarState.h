#pragma once

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

namespace tollix {

// What the capture bar's controller and its content share: the pointer,
// the intro, open menus and keyboard focus, which together decide whether
// the bar is expanded, and where each button lies. A setter that writes an
// equal value emits nothing.
class CaptureBarState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The button ids in the bar's order, left to right.
    static const QStringList &buttonIDs();

    // The pointer is over the bar (and for a moment after it left).
    bool hovering() const { return m_hovering; }
    // The button under the pointer.
    const std::optional<QString> &pointerButton() const { return m_pointerButton; }
    // The first moments after the bar appears.
    bool intro() const { return m_intro; }
    // The audio menu or the markup strip is open.
    bool menuOpen() const { return m_menuOpen; }
    // A bar button has keyboard focus.
    bool focused() const { return m_focused; }
    bool isExpanded() const { return m_hovering || m_intro || m_menuOpen || m_focused; }
    // Each button's frame in the bar's own coordinates; not observed.
    QHash<QString, QRectF> buttonFrames;

    void setHovering(bool value);
    void setPointerButton(const std::optional<QString> &value);
    void setIntro(bool value);
    void setMenuOpen(bool value);
    void setFocused(bool value);

signals:
    void hoveringChanged();
    void pointerButtonChanged();
    void introChanged();
    void menuOpenChanged();
    void focusedChanged();

private:
    bool m_hovering = false;
    std::optional<QString> m_pointerButton;
    bool m_intro = false;
    bool m_menuOpen = false;
    bool m_focused = false;
};

} // namespace tollix
