#include "ui/settings/PrivacyPanelView.h"

#include "storage/AppSettings.h"
#include "ui/settings/ExcludedSitesSheet.h"
#include "ui/settings/ExcludedSitesSheetView.h"
#include "ui/settings/PrivacyPanel.h"
#include "ui/settings/SettingRows.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/settings/SettingsSwitch.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tollix {

namespace {

QList<std::pair<QVariant, QString>> keystrokeEntries()
{
    QList<std::pair<QVariant, QString>> entries;
    for (KeystrokeLoggingMode mode : PrivacyPanel::keystrokeModes())
        entries.append({QVariant::fromValue(int(mode)), PrivacyPanel::label(mode)});
    return entries;
}

} // namespace

PrivacyPanelView::PrivacyPanelView(AppSettings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto *guarantees = new ProjectCard;
    auto *configure = new ProjectButton(QStringLiteral("Configure"), false);
    connect(configure, &ProjectButton::clicked, this, &PrivacyPanelView::openSitesSheet);
    auto *sites = new PreferenceRow(QStringLiteral("Excluded sites"), QString(), configure);
    m_sitesDetail = SettingRows::detail(sites);
    SettingRows::addRows(
        guarantees,
        {new PreferenceRow(QStringLiteral("Local until sent"),
                           QStringLiteral("No capture leaves this device before an action runs"),
                           new StatusPill(QStringLiteral("On"), StatusPill::Tone::connected)),
         new PreferenceRow(QStringLiteral("Secret redaction"),
                           QStringLiteral("Tokens, passwords, and form values"),
                           new StatusPill(QStringLiteral("On"), StatusPill::Tone::connected)),
         sites});
    stack->addWidget(guarantees);

    auto *logging = new ProjectCard;
    logging->addRow(new GroupLabel(QStringLiteral("Input logging")));
    m_mouse = SettingRows::boundSwitch(settings.logMouse(),
                                       [&settings](bool on) { settings.setLogMouse(on); });
    m_keystrokes = SettingRows::picker(keystrokeEntries(), {}, [&settings](const QVariant &value) {
        settings.setKeystrokeLogging(KeystrokeLoggingMode(value.toInt()));
    });
    m_elements = SettingRows::boundSwitch(settings.accessibilityEnrichment(), [&settings](bool on) {
        settings.setAccessibilityEnrichment(on);
    });
    m_focus = SettingRows::boundSwitch(settings.logWindowFocus(),
                                       [&settings](bool on) { settings.setLogWindowFocus(on); });
    SettingRows::addRows(
        logging, {new PreferenceRow(QStringLiteral("Mouse clicks and scrolls"),
                                    QStringLiteral("Where you clicked, for the reproduction steps"),
                                    m_mouse),
                  new PreferenceRow(QStringLiteral("Keystrokes"), PrivacyPanel::keystrokesDetail(),
                                    m_keystrokes),
                  new PreferenceRow(QStringLiteral("Name clicked elements"),
                                    PrivacyPanel::elementNamesDetail(), m_elements),
                  new PreferenceRow(QStringLiteral("App and window focus"),
                                    QStringLiteral("When you switch apps or windows"), m_focus)});
    stack->addWidget(logging);
    stack->addStretch(1);

    for (auto signal :
         {&AppSettings::excludedSitesChanged, &AppSettings::logMouseChanged,
          &AppSettings::keystrokeLoggingChanged, &AppSettings::accessibilityEnrichmentChanged,
          &AppSettings::logWindowFocusChanged})
        connect(&settings, signal, this, &PrivacyPanelView::refresh);
    refresh();
}

void PrivacyPanelView::refresh()
{
    SettingRows::setText(m_sitesDetail,
                         PrivacyPanel::excludedSitesDetail(m_settings.excludedSites()));
    SettingRows::showChecked(m_mouse, m_settings.logMouse());
    SettingRows::showChoice(m_keystrokes, keystrokeEntries(),
                            QVariant::fromValue(int(m_settings.keystrokeLogging())));
    SettingRows::showChecked(m_elements, m_settings.accessibilityEnrichment());
    SettingRows::showChecked(m_focus, m_settings.logWindowFocus());
}

void PrivacyPanelView::openSitesSheet()
{
    if (m_sheet)
        return;
    SettingsSheet::present(new ExcludedSitesSheetView(new ExcludedSitesSheet(m_settings), window()),
                           m_sheet, this);
}

} // namespace tollix
