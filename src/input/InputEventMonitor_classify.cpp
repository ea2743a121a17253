// How the tap's raw button, wheel and key events become the ring's clicks,
// drags, scrolls, typing runs, key presses and shortcuts.

#include "input/InputEventMonitor.h"

#include "input/KeyLabels.h"
#include "model/SensitiveText.h"
#include "model/TextCut.h"
#include "platform/input/KeyModifiers.h"

#include <QLineF>

#include <X11/keysym.h>

namespace tollix {

namespace {

// Ctrl and Super (the keys of shortcuts) and Alt, which on Linux types no
// characters of its own (AltGr does).
constexpr quint32 shortcutModifiers =
    platform::KeyModifiers::ctrl | platform::KeyModifiers::super | platform::KeyModifiers::alt;

QString bullets(qint64 count)
{
    return QString(qsizetype(qMax<qint64>(count, 0)), QChar(0x2022));
}

bool hasControlCharacter(const QString &text)
{
    for (char32_t codePoint : text.toUcs4()) {
        const QChar::Category category = QChar::category(codePoint);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return true;
    }
    return false;
}

QString withoutLastCharacter(const QString &text)
{
    return leadingCharacters(text, qMax<qsizetype>(characterCount(text) - 1, 0));
}

std::optional<QString> scrubbedWhenFilled(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return text;
    return SensitiveText::scrub(*text);
}

} // namespace

void InputEventMonitor::handleButtonDown(const platform::PointerPress &press)
{
    m_tapThread.check();
    const double now = m_clock.hostTime();
    const QPointF location = press.location;
    const bool left = press.button == platform::PointerButton::left;

    if (left && press.clickState >= 2) {
        if (const auto extended = extendLastClick(press.clickState, now)) {
            m_mouseDownLocation = location;
            m_mouseDownEventID = extended;
            return;
        }
    }

    InputEvent event;
    event.kind = press.button == platform::PointerButton::right ? InputEventKind::rightClick
                                                                : InputEventKind::click;
    event.time = now;
    event.screenX = location.x();
    event.screenY = location.y();
    if (const auto position = framePosition(location)) {
        event.frameX = position->x();
        event.frameY = position->y();
    }
    fillWindowFields(event, location, true);
    m_ring->append(event);

    if (left) {
        m_mouseDownLocation = location;
        m_mouseDownEventID = event.id;
    }
    if (options().accessibilityEnrichment)
        describeClickLater(location, event.id);
}

// A second (third...) press soon after a click turns that click into a
// double click instead of recording a new one.
std::optional<QUuid> InputEventMonitor::extendLastClick(int clickState, double now)
{
    const auto last = m_ring->newestOf({InputEventKind::click, InputEventKind::doubleClick});
    if (!last || now - last->time >= doubleClickWindow)
        return std::nullopt;
    const bool extended = m_ring->edit(last->id, [clickState](InputEvent &event) {
        event.kind = InputEventKind::doubleClick;
        event.count = clickState;
    });
    return extended ? std::optional(last->id) : std::nullopt;
}

void InputEventMonitor::handleLeftButtonUp(QPointF location)
{
    m_tapThread.check();
    if (!m_mouseDownLocation || !m_mouseDownEventID)
        return;
    if (QLineF(location, *m_mouseDownLocation).length() > dragDistance) {
        const double now = m_clock.hostTime();
        m_ring->edit(*m_mouseDownEventID, [now](InputEvent &event) {
            if (event.kind == InputEventKind::click)
                event.kind = InputEventKind::drag;
            event.endTime = now;
        });
    }
    m_mouseDownLocation.reset();
    m_mouseDownEventID.reset();
}

void InputEventMonitor::handleScroll(QPointF location)
{
    m_tapThread.check();
    const double now = m_clock.hostTime();
    if (m_scrollEventID && now - m_scrollLastHost < scrollGap) {
        m_ring->edit(*m_scrollEventID, [now](InputEvent &event) {
            event.count += 1;
            event.endTime = now;
        });
        m_scrollLastHost = now;
        return;
    }
    InputEvent event;
    event.kind = InputEventKind::scroll;
    event.time = now;
    event.endTime = now;
    fillWindowFields(event, location, false);
    m_ring->append(event);
    m_scrollEventID = event.id;
    m_scrollLastHost = now;
}

void InputEventMonitor::handleKeyDown(const platform::KeyStroke &key)
{
    m_tapThread.check();
    const Options options = this->options();
    if (options.keystrokeMode == KeystrokeLoggingMode::off || key.isAutoRepeat)
        return;
    // While a secret is being typed nothing of it is recorded, not even a
    // shortcut or a special key.
    if (key.keyboardGrabbedElsewhere || m_desktop->isPasswordTextFocused())
        return;

    const double now = m_clock.hostTime();
    const Focus focus = currentFocus();

    if (key.modifiers & shortcutModifiers) {
        recordKeyEvent(InputEventKind::shortcut, key, focus, now);
        return;
    }
    if (key.keysym == XK_BackSpace && deleteFromTypingRun(now))
        return;
    if (KeyLabels::specialKeyNames().contains(key.keysym) && key.keysym != XK_space) {
        recordKeyEvent(InputEventKind::keyPress, key, focus, now);
        return;
    }
    if (options.typingBundleID && focus.bundleID != options.typingBundleID) {
        endTypingRun();
        return;
    }
    if (key.characters.isEmpty() || hasControlCharacter(key.characters))
        return;
    typeCharacters(key.characters, focus, now);
}

void InputEventMonitor::recordKeyEvent(InputEventKind kind, const platform::KeyStroke &key,
                                       const Focus &focus, double now)
{
    InputEvent event;
    event.kind = kind;
    event.time = now;
    event.text = KeyLabels::modifierSymbols(key.modifiers) + KeyLabels::keyName(key.keysym);
    appendFocusFields(event, focus);
    m_ring->append(event);
    endTypingRun();
}

bool InputEventMonitor::deleteFromTypingRun(double now)
{
    if (!m_typingEventID || now - m_typingLastHost >= deleteWindow || m_typingCharCount < 1)
        return false;
    --m_typingCharCount;
    const bool keysOnly = options().keystrokeMode == KeystrokeLoggingMode::keysOnly;
    const qint64 remaining = m_typingCharCount;
    m_ring->edit(*m_typingEventID, [keysOnly, remaining, now](InputEvent &event) {
        if (keysOnly)
            event.text = bullets(remaining);
        else if (event.text && !event.text->isEmpty())
            event.text = withoutLastCharacter(*event.text);
        event.endTime = now;
    });
    m_typingLastHost = now;
    return true;
}

// Scrubbing the whole run rather than each key's characters is what catches
// a secret typed one character at a time ("token=…").
void InputEventMonitor::typeCharacters(const QString &characters, const Focus &focus, double now)
{
    const bool keysOnly = options().keystrokeMode == KeystrokeLoggingMode::keysOnly;
    if (m_typingEventID && now - m_typingLastHost < typingGap && m_typingFocus == focus) {
        ++m_typingCharCount;
        const qint64 count = m_typingCharCount;
        m_ring->edit(*m_typingEventID, [&](InputEvent &event) {
            event.text = keysOnly
                             ? bullets(count)
                             : SensitiveText::scrub(event.text.value_or(QString()) + characters);
            event.count = count;
            event.endTime = now;
        });
        m_typingLastHost = now;
        return;
    }
    InputEvent event;
    event.kind = InputEventKind::typing;
    event.time = now;
    event.endTime = now;
    event.text = keysOnly ? bullets(1) : SensitiveText::scrub(characters);
    appendFocusFields(event, focus);
    m_typingCharCount = 1;
    m_ring->append(event);
    m_typingEventID = event.id;
    m_typingFocus = focus;
    m_typingLastHost = now;
}

void InputEventMonitor::endTypingRun()
{
    m_typingEventID.reset();
    m_typingCharCount = 0;
}

std::optional<QPointF> InputEventMonitor::framePosition(QPointF location) const
{
    std::optional<QRectF> rect;
    {
        std::lock_guard lock(m_frameRectLock);
        rect = m_cachedFrameRect;
    }
    if (!rect || rect->width() <= 0 || rect->height() <= 0)
        return std::nullopt;
    const double fx = (location.x() - rect->left()) / rect->width();
    const double fy = (location.y() - rect->top()) / rect->height();
    if (fx < 0 || fx > 1 || fy < 0 || fy > 1)
        return std::nullopt;
    return QPointF(fx, fy);
}

void InputEventMonitor::fillWindowFields(InputEvent &event, QPointF location, bool withBundle)
{
    const auto window = m_desktop->windowAtPoint(location);
    if (!window) {
        appendFocusFields(event, currentFocus());
        return;
    }
    event.appName = window->ownerName;
    event.windowTitle = window->title;
    if (withBundle && !window->className.isEmpty())
        event.bundleID = window->className;
}

void InputEventMonitor::describeClickLater(QPointF location, const QUuid &eventID)
{
    std::weak_ptr<int> monitorAlive = m_lifetime;
    std::shared_ptr<EventRing> ring = m_ring;
    m_desktop->describeElementLater(
        location, [monitorAlive, ring, eventID](std::optional<ElementDescription> description) {
            if (monitorAlive.expired() || !description)
                return;
            ElementInfo &element = description->element;
            element.title = scrubbedWhenFilled(element.title);
            element.elementDescription = scrubbedWhenFilled(element.elementDescription);
            element.value = scrubbedWhenFilled(element.value);
            element.placeholder = scrubbedWhenFilled(element.placeholder);
            const auto windowTitle = scrubbedWhenFilled(description->windowTitle);
            ring->edit(eventID, [&](InputEvent &event) {
                event.element = element;
                if (!event.windowTitle || event.windowTitle->isEmpty())
                    event.windowTitle = windowTitle;
            });
        });
}

} // namespace tollix
