#include "ui/settings/UpdatesSettingsView.h"

#include "platform/clock/Clock.h"
#include "ui/kit/PlainWidgets.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/settings/UpdatesSettingsController.h"
#include "update/BuildInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tollix {

namespace {

// A secondary text and a small button, 8 apart.
QWidget *textAndButton(const QString &text, ProjectButton *button)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(SettingsForm::caption(text, SettingsForm::secondaryInk(), box));
    button->setParent(box);
    layout->addWidget(button);
    return box;
}

} // namespace

UpdatesSettingsView::UpdatesSettingsView(AppUpdater &updater, AppSettings &settings,
                                         const platform::Clock &clock, QWidget *parent)
    : QWidget(parent), m_controller(new UpdatesSettingsController(updater, settings, this)),
      m_clock(clock), m_outer(new QVBoxLayout(this))
{
    m_outer->setContentsMargins(0, 0, 0, 0);
    connect(m_controller, &UpdatesSettingsController::changed, this, &UpdatesSettingsView::rebuild);
    rebuild();
}

void UpdatesSettingsView::rebuild()
{
    // Every change of the updater redraws the few rows at once.
    delete m_form;
    auto *form = new SettingsForm(this);
    m_form = form;
    m_outer->addWidget(form);

    form->addSection(QStringLiteral("Updates"));
    QLabel *version = SettingsForm::caption(
        UpdatesSettingsController::versionText(BuildInfo::shortVersion(), BuildInfo::buildNumber()),
        SettingsForm::secondaryInk());
    version->setObjectName(QStringLiteral("version"));
    form->addRow(QStringLiteral("Version"), version);
    if (!m_controller->isConfigured()) {
        form->addNote(UpdatesSettingsController::noFeedNotice());
        form->addStretch();
        return;
    }

    using Button = UpdatesSettingsController::UpdateRow::Button;
    if (const auto row = m_controller->updateRow()) {
        QWidget *content = nullptr;
        if (row->button == Button::none) {
            content = SettingsForm::caption(row->text, SettingsForm::secondaryInk());
        } else {
            const bool restart = row->button == Button::restartNow;
            auto *button = new ProjectButton(
                restart ? QStringLiteral("Restart Now") : QStringLiteral("Show…"), false);
            button->setObjectName(restart ? QStringLiteral("restartNow") : QStringLiteral("show"));
            connect(button, &QAbstractButton::clicked, m_controller,
                    restart ? &UpdatesSettingsController::restartNow
                            : &UpdatesSettingsController::checkNow);
            content = textAndButton(row->text, button);
        }
        form->addRow(QStringLiteral("Update"), content);
    }

    auto *automatic = new SettingsSwitch;
    automatic->setObjectName(QStringLiteral("automatic"));
    automatic->setChecked(m_controller->checksAutomatically());
    connect(automatic, &QAbstractButton::toggled, m_controller,
            &UpdatesSettingsController::setChecksAutomatically);
    form->addRow(QStringLiteral("Check for updates automatically"), automatic);

    auto *development = new SettingsSwitch;
    development->setObjectName(QStringLiteral("development"));
    development->setChecked(m_controller->receivesDevelopmentBuilds());
    connect(development, &QAbstractButton::toggled, m_controller,
            &UpdatesSettingsController::setReceivesDevelopmentBuilds);
    form->addRow(QStringLiteral("Receive development builds"), development);
    form->addNote(UpdatesSettingsController::developmentBuildsNote());

    form->addSection(QString());
    auto *check = new ProjectButton(QStringLiteral("Check Now"), false);
    check->setObjectName(QStringLiteral("checkNow"));
    check->setEnabled(m_controller->canCheckNow());
    connect(check, &QAbstractButton::clicked, m_controller, &UpdatesSettingsController::checkNow);
    form->addRow(QStringLiteral("Last checked"),
                 textAndButton(m_controller->lastCheckedText(m_clock.now()), check));
    form->addNote(m_controller->feedNote());
    form->addStretch();
}

} // namespace tollix
