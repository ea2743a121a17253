#pragma once

#include "model/HotKeyCombo.h"

#include <QObject>
#include <QString>

namespace tollix {

class AppSettings;
class HotKeyRegistry;
class MarkingController;
class MarkupController;
class ProblemsController;
class ToolWheelPanel;

// The global hot keys: the capture key, which marks a bug, and the tool
// wheel's key, which opens or closes the wheel. Registers the combinations
// the settings hold, and stores a new one only when the system takes it.
// Main thread.
class HotKeysController : public QObject
{
    Q_OBJECT

public:
    // registry may be null: no key is registered then; without toolWheel
    // its key only ever opens the wheel.
    HotKeysController(ProblemsController &problems, MarkingController &marking,
                      MarkupController &markup, AppSettings &settings, HotKeyRegistry *registry,
                      ToolWheelPanel *toolWheel, QObject *parent = nullptr);
    ~HotKeysController() override;

    // Registers the capture hot key (a refusal is the hotKey problem), then
    // the tool-wheel hot key.
    void registerCaptureHotKey();
    // A refusal is only logged.
    void registerToolWheelHotKey();
    // Stores and registers a new capture hot key; a refused one puts the
    // previous key back and becomes the hotKey problem.
    void setCaptureHotKey(const HotKeyCombo &combo);
    // Stores and grabs a new tool-wheel combination; a refused one puts the
    // previous combination back, without a problem.
    void setToolWheelHotKey(const HotKeyCombo &combo);
    // What a press of each key does.
    void captureHotKeyHandler();
    void handleToolWheelHotKey();

    // The label of a combination in texts: "Ctrl+Alt+B".
    static QString hotKeyLabel(const HotKeyCombo &combo);

private:
    bool registerCaptureSlot(const HotKeyCombo &combo);
    bool registerToolWheelSlot(const HotKeyCombo &combo);

    ProblemsController &m_problems;
    MarkingController &m_marking;
    MarkupController &m_markup;
    AppSettings &m_settings;
    HotKeyRegistry *m_registry;
    ToolWheelPanel *m_toolWheel;
};

} // namespace tollix
