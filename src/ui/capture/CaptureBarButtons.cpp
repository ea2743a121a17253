#include "ui/capture/CaptureBarButtons.h"

#include "model/HexColor.h"
#include "platform/clock/TimerSource.h"

#include <cmath>

namespace tollix {

namespace CaptureBarButtons {

namespace {

// A recording that is not being saved shows on the button that ends it,
// whether the bar is expanded or not.
BarButtonSpec stopButton(const BarButtonInputs &in)
{
    if (in.state == RecordingState::idle)
        return {QStringLiteral("stop"),           BarButtonKind::stop, false, true, 1.0,
                QStringLiteral("Start recording")};
    if (in.notSaving)
        return {QStringLiteral("stop"),
                BarButtonKind::warning,
                true,
                true,
                1.0,
                QStringLiteral("Stop recording. The recording is not being saved")};
    return {QStringLiteral("stop"),          BarButtonKind::stop, false, true, 1.0,
            QStringLiteral("Stop recording")};
}

} // namespace

QList<BarButtonSpec> buttons(const BarButtonInputs &in)
{
    const bool recording = in.state == RecordingState::recording;
    const double sideOpacity = in.expanded ? 1.0 : 0.0;
    return {
        {QStringLiteral("audio"), in.handsFree ? BarButtonKind::audioOn : BarButtonKind::normal,
         false, recording, sideOpacity, QStringLiteral("Audio source")},
        stopButton(in),
        {QStringLiteral("markup"), BarButtonKind::normal, in.isDrawing || in.pressing, recording,
         1.0,
         QStringLiteral("Markup. Press to use once, Ctrl-press to keep on, hold to choose "
                        "another tool")},
        {QStringLiteral("bug"), BarButtonKind::normal, false, recording, sideOpacity,
         QStringLiteral("Capture bug")},
    };
}

bool isHighlighted(const BarButtonSpec &button, const std::optional<QString> &hovered,
                   const std::optional<QString> &focused)
{
    if (button.active)
        return true;
    return button.enabled && (hovered == button.id || focused == button.id);
}

BarButtonLook look(BarButtonKind kind, bool highlighted)
{
    const QColor clear(Qt::transparent);
    switch (kind) {
    case BarButtonKind::normal:
        if (highlighted)
            return {QColor(Qt::white), hexColor(u"DEDDE1"), hexColor(u"514F53")};
        return {clear, clear, hexColor(u"6F6973")};
    case BarButtonKind::stop:
        if (highlighted)
            return {hexColor(u"FFF0F1"), hexColor(u"EFCDD0"), hexColor(u"C63D44")};
        return {clear, clear, hexColor(u"D44950")};
    case BarButtonKind::audioOn:
        return {hexColor(u"FFF0F1"), hexColor(u"EFCDD0"), hexColor(u"C63D44")};
    case BarButtonKind::warning:
        return {hexColor(u"FFF4E5"), hexColor(u"F2C27D"), hexColor(u"B25A00")};
    }
    return {};
}

std::optional<QString> highlightedID(const std::optional<QString> &pointer,
                                     const std::optional<QString> &focused)
{
    return pointer ? pointer : focused;
}

std::optional<QString> nextFocus(const QList<BarButtonSpec> &buttons,
                                 const std::optional<QString> &current, bool forward)
{
    const qsizetype count = buttons.size();
    qsizetype at = -1;
    for (qsizetype i = 0; current && i < count; ++i) {
        if (buttons.at(i).id == *current)
            at = i;
    }
    const qsizetype step = forward ? 1 : count - 1;
    qsizetype index = at >= 0 ? at : (forward ? count - 1 : 0);
    for (qsizetype tried = 0; tried < count; ++tried) {
        index = (index + step) % count;
        if (buttons.at(index).enabled)
            return buttons.at(index).id;
    }
    return std::nullopt;
}

} // namespace CaptureBarButtons

MarkupGesture::MarkupGesture(platform::TimerSource &timers, std::function<void()> onHold)
    : m_timers(timers), m_onHold(std::move(onHold))
{}

MarkupGesture::~MarkupGesture()
{
    if (m_hold)
        m_hold->cancel();
}

void MarkupGesture::press(bool enabled, bool ctrlHeld)
{
    if (m_pressing)
        return;
    m_pressing = true;
    m_holdFired = false;
    if (m_hold)
        m_hold->cancel();
    m_hold.reset();
    if (!enabled || ctrlHeld)
        return;
    m_hold = m_timers.schedule(holdSeconds, [this] {
        m_hold.reset();
        if (!m_pressing)
            return;
        m_holdFired = true;
        if (m_onHold)
            m_onHold();
    });
}

void MarkupGesture::move(QPointF translation)
{
    if (!m_pressing || m_holdFired || !m_hold)
        return;
    if (std::hypot(translation.x(), translation.y()) > dragLimit) {
        m_hold->cancel();
        m_hold.reset();
    }
}

std::optional<bool> MarkupGesture::release(bool insideButton, bool ctrlHeld)
{
    if (m_hold)
        m_hold->cancel();
    m_hold.reset();
    if (!m_pressing)
        return std::nullopt;
    m_pressing = false;
    if (m_holdFired || !insideButton)
        return std::nullopt;
    return ctrlHeld;
}

} // namespace tollix
