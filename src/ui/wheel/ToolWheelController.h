#pragma once

#include "app/AppWindows.h"
#include "model/ToastPosition.h"
#include "ui/wheel/PickerTap.h"
#include "ui/wheel/ToolPiePointer.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>

class QColorDialog;
class QTimer;
class QWidget;

namespace tollix {

namespace platform {
class InputTap;
struct InputTapHandlers;
enum class PointerButton;
} // namespace platform

class ToastSink;
class ToolPieView;
class ToolWheelView;
class ToolWheelWindow;

// Shows the markup tool picker at the pointer while a recording runs: the
// pie, or the classic or modern wheel. While it is open it takes the
// keyboard (digits pick, Escape closes), follows the pointer for the pie's
// needle, and closes on a click anywhere else; a left click elsewhere that
// aims past the pie's colour ring picks the tool in that direction. Every
// pick goes to the request's callbacks and is confirmed with a toast.
class ToolWheelController final : public QObject, public ToolWheelPanel
{
    Q_OBJECT

public:
    // Where the picker learns of the pointer and of clicks elsewhere: the
    // display's own by default, stand-ins in tests.
    struct Environment
    {
        // The pointer's root position.
        std::function<QPointF()> pointer;
        // Starts watching every pointer press on the display; none when the
        // display cannot be watched.
        std::function<std::shared_ptr<platform::InputTap>(platform::InputTapHandlers)> watchPresses;

        static Environment system();
    };

    ToolWheelController(ToastSink *toasts, std::function<ToastPosition()> toastPosition,
                        Environment environment = Environment::system(), QObject *parent = nullptr);
    ~ToolWheelController() override;

    bool isOpen() const override;
    void close() override;
    void open(const ToolWheelRequest &request) override;
    void chooseColor(const QString &hex, std::function<void(const QString &)> changed) override;

    // Closes the markup strip beside the wheel when Escape closes the wheel.
    void setCloseMarkupStrip(std::function<void()> close) { m_closeMarkupStrip = std::move(close); }

    // Whether the global click watch runs (it may be missing without XInput 2).
    bool watchesClicks() const;

    // The open picker's window, for tests and pictures.
    QWidget *window() const;
    ToolPiePointer &pointer() { return m_pointer; }

    // The parts of the picker's behaviour, also driven directly by tests.
    void handleTap(const PickerTap &tap);
    // Whether the key was the wheel's.
    bool handleKey(int key);
    // A press of a pointer button at a root position outside the picker.
    void handleOutsidePress(platform::PointerButton button, QPointF location);
    // The pie tool a click at a root position would pick: past the colour
    // ring of an open pie.
    std::optional<WheelTool> aimedTool(QPointF location) const;
    // The pointer at a root position.
    void updatePointer(QPointF location);
    // The name of a colour in the colour toast.
    QString colorName(const QString &hex) const;

private:
    QPointF pointerLocation() const;
    void pick(WheelTool tool);
    void pickColor(const QString &hex);
    void showToast(const QString &title);
    QWidget *makeView();
    void watchClicks();
    void stopWatching();

    ToastSink *m_toasts;
    std::function<ToastPosition()> m_toastPosition;
    Environment m_environment;
    std::function<void()> m_closeMarkupStrip;
    ToolPiePointer m_pointer;
    ToolWheelRequest m_request;
    QPointer<ToolWheelWindow> m_window;
    QPointer<ToolPieView> m_pie;
    QPointer<ToolWheelView> m_wheel;
    QTimer *m_pointerPoll = nullptr;
    std::shared_ptr<platform::InputTap> m_tap;
    quint64 m_generation = 0;
    QPointer<QColorDialog> m_colorDialog;
};

} // namespace tollix
