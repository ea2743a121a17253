#pragma once

#include "ui/settings/SettingsControls.h"

#include <QString>

namespace tollix {

class BusyIndicator;

// A small button whose title gives way to a spinner while its action runs;
// it cannot be pressed meanwhile.
class BusyButton final : public QWidget
{
public:
    explicit BusyButton(const QString &title, QWidget *parent = nullptr);

    ProjectButton *button() const { return m_button; }
    bool isBusy() const { return m_busy; }
    // enabled counts only while not busy.
    void setState(bool busy, bool enabled);

private:
    QString m_title;
    ProjectButton *m_button;
    BusyIndicator *m_spinner;
    bool m_busy = false;
};

} // namespace tollix
