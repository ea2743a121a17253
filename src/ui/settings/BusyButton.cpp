#include "ui/settings/BusyButton.h"

#include "ui/report/BusyIndicator.h"

#include <QGridLayout>

namespace tollix {

BusyButton::BusyButton(const QString &title, QWidget *parent)
    : QWidget(parent), m_title(title), m_button(new ProjectButton(title, false)),
      m_spinner(new BusyIndicator(12))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button, 0, 0);
    layout->addWidget(m_spinner, 0, 0, Qt::AlignCenter);
    // The button keeps its width while the title is away.
    m_button->setMinimumWidth(m_button->sizeHint().width());
    m_spinner->hide();
}

void BusyButton::setState(bool busy, bool enabled)
{
    m_busy = busy;
    m_button->setText(busy ? QString() : m_title);
    m_button->setEnabled(enabled && !busy);
    m_spinner->setVisible(busy);
}

} // namespace tollix
