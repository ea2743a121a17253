#pragma once

#include "model/WheelTool.h"
#include "ui/capture/CaptureBarPlacement.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace tollix {

class MarkupController;
class MarkupStripView;

namespace platform {
class InputTap;
}

// The markup strip: tool tiles, sketch colours and the pointer, keep,
// freeze, undo and clear tiles beside an anchor (the capture bar's markup
// button). While it is open, Esc anywhere and a click outside Tollix's
// windows close it; a digit picks a tool and closes it too. One per process.
class MarkupStripController : public QObject
{
    Q_OBJECT

public:
    // Where the strip's own windows lie, and whether a point of the screen
    // belongs to another of Tollix's windows (the bar, the drawing overlay).
    struct Environment
    {
        std::function<QList<CaptureBarPlacement::Screen>()> screens;
        std::function<bool(QPointF)> ownWindowAt;
        // Reads Esc and clicks everywhere; off in tests without a display.
        bool globalInput = true;
    };

    explicit MarkupStripController(Environment environment, QObject *parent = nullptr);
    ~MarkupStripController() override;

    static MarkupStripController *shared();

    // Opens the strip over markup below the anchor (centre x, top and
    // bottom edge, root coordinates), or closes it when it is open.
    void show(MarkupController &markup, double midX, double top, double bottom);
    // Harmless when closed.
    void close();
    bool isOpen() const { return m_view != nullptr; }
    MarkupStripView *view() const { return m_view; }
    QRect frame() const;

    // The strip's keys: Esc closes; a digit picks the strip's tool, says so
    // and closes. True when the key was used.
    bool handleKey(int key, const QString &text);
    // A click somewhere on the screen (root coordinates).
    void handleGlobalPress(QPointF location);
    void handleGlobalEscape();

signals:
    void openChanged();

private:
    void pickTool(WheelTool tool);

    Environment m_environment;
    QPointer<MarkupController> m_markup;
    MarkupStripView *m_view = nullptr;
    std::unique_ptr<platform::InputTap> m_tap;
};

} // namespace tollix
