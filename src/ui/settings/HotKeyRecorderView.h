#pragma once

#include "ui/settings/HotKeyRecorderController.h"

#include <QAbstractButton>

namespace tollix {

class KeyCap;

// A shortcut drawn as a key cap: a click starts recording, and while it
// records every key press of the application comes here (and nowhere else)
// until one is accepted, Escape cancels or the field is clicked or hidden.
class HotKeyRecorderView final : public QAbstractButton
{
    Q_OBJECT

public:
    HotKeyRecorderView(ApplicationSettingsPort &port, const AppSettings &settings,
                       HotKeyRecorderController::Target target, QWidget *parent = nullptr);
    ~HotKeyRecorderView() override;

    HotKeyRecorderController &controller() { return *m_controller; }
    KeyCap *cap() const { return m_cap; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void recordingChanged();

    HotKeyRecorderController *m_controller;
    KeyCap *m_cap;
    bool m_listening = false;
};

} // namespace tollix
