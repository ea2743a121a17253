#include "ui/settings/RecordingPanelView.h"

#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "storage/AppSettings.h"
#include "ui/settings/RecordingPanel.h"
#include "ui/settings/SettingRows.h"
#include "ui/settings/SettingSlider.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsSwitch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tollix {

namespace {

using Entries = QList<std::pair<QVariant, QString>>;

Entries entries(const QList<RecordingPanel::Choice> &choices)
{
    Entries list;
    for (const RecordingPanel::Choice &choice : choices)
        list.append({QVariant::fromValue(choice.value), choice.label});
    return list;
}

template<class Enum> Entries enumEntries(const QList<Enum> &cases)
{
    Entries list;
    for (Enum each : cases)
        list.append({QVariant::fromValue(int(each)), RecordingPanel::label(each)});
    return list;
}

const QList<ToastPosition> toastPositions{ToastPosition::topCenter, ToastPosition::topRight,
                                          ToastPosition::bottomRight, ToastPosition::bottomCenter};
const QList<ToolWheelStyle> wheelStyles{ToolWheelStyle::pie, ToolWheelStyle::classic,
                                        ToolWheelStyle::modern};

} // namespace

RecordingPanelView::RecordingPanelView(RecordingPanel &panel, QWidget *parent)
    : QWidget(parent), m_panel(panel)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(sourceCard());
    stack->addWidget(captureCard());
    stack->addStretch(1);

    AppSettings &settings = panel.settings();
    for (auto signal :
         {&AppSettings::bufferMinutesChanged, &AppSettings::framesPerSecondChanged,
          &AppSettings::maxDimensionChanged, &AppSettings::excludeTollixFromCaptureChanged,
          &AppSettings::handsFreeCaptureChanged, &AppSettings::handsFreeRequireActionableChanged,
          &AppSettings::narrateSessionsChanged, &AppSettings::playCaptureSoundChanged,
          &AppSettings::toastPositionChanged, &AppSettings::toolWheelStyleChanged,
          &AppSettings::showNotchReviewChanged, &AppSettings::postRollSecondsChanged,
          &AppSettings::handsFreePauseSecondsChanged})
        connect(&settings, signal, this, &RecordingPanelView::refresh);
    connect(&panel.recording(), &ActiveRecording::recordingStateChanged, this,
            &RecordingPanelView::refresh);
    connect(&panel.recording(), &ActiveRecording::activeSourceChanged, this,
            &RecordingPanelView::refresh);
    // The project's remembered source.
    connect(&panel.library(), &CaptureLibrary::projectsChanged, this, &RecordingPanelView::refresh);
    connect(&panel.library(), &CaptureLibrary::activeProjectIDChanged, this,
            &RecordingPanelView::refresh);
    connect(&panel, &RecordingPanel::storageChanged, this, &RecordingPanelView::refresh);
    refresh();
    panel.measureStorage();
}

QWidget *RecordingPanelView::switchRow(const QString &title, const QString &detail,
                                       SettingsSwitch *&control, bool on,
                                       const std::function<void(bool)> &changed)
{
    control = new SettingsSwitch;
    control->setChecked(on);
    connect(control, &SettingsSwitch::toggled, this, changed);
    return new PreferenceRow(title, detail, control);
}

QWidget *RecordingPanelView::sourceCard()
{
    auto *card = new ProjectCard;
    auto *sourceTrailing = new QWidget;
    auto *line = new QHBoxLayout(sourceTrailing);
    line->setContentsMargins(0, 0, 0, 0);
    m_recordingPill = new StatusPill(QStringLiteral("Recording"), StatusPill::Tone::connected);
    m_choose = new ProjectButton(QStringLiteral("Choose…"), false);
    connect(m_choose, &ProjectButton::clicked, this, [this] { m_panel.port().chooseSource(); });
    line->addWidget(m_recordingPill);
    line->addWidget(m_choose);
    auto *source = new PreferenceRow(QStringLiteral("Recording source"), QString(), sourceTrailing);
    m_sourceDetail = SettingRows::detail(source);

    AppSettings &settings = m_panel.settings();
    m_buffer = SettingRows::picker(
        entries(RecordingPanel::bufferChoices()), QVariant::fromValue(settings.bufferMinutes()),
        [&settings](const QVariant &value) { settings.setBufferMinutes(value.toLongLong()); });
    auto *buffer = new PreferenceRow(QStringLiteral("Rolling buffer"), QString(), m_buffer);
    m_bufferDetail = SettingRows::detail(buffer);

    auto *manage = new ProjectButton(QStringLiteral("Manage"), false);
    connect(manage, &ProjectButton::clicked, this, [this] { m_panel.port().revealLibrary(); });
    auto *storage = new PreferenceRow(QStringLiteral("Storage"), QString(), manage);
    m_storageDetail = SettingRows::detail(storage);
    SettingRows::addRows(card, {source, buffer, storage});
    return card;
}

QWidget *RecordingPanelView::captureCard()
{
    AppSettings &settings = m_panel.settings();
    auto *card = new ProjectCard;

    card->addRow(new GroupLabel(QStringLiteral("Quality")));
    m_frameRate = SettingRows::picker({}, {}, [&settings](const QVariant &value) {
        settings.setFramesPerSecond(value.toLongLong());
    });
    m_resolution = SettingRows::picker({}, {}, [&settings](const QVariant &value) {
        settings.setMaxDimension(value.toLongLong());
    });
    m_postRoll = new SettingSlider(0, 15, 1, settings.postRollSeconds());
    connect(m_postRoll, &SettingSlider::valueMoved, &settings, &AppSettings::setPostRollSeconds);
    auto *postRoll =
        new PreferenceRow(QStringLiteral("Keep recording after marking"), QString(), m_postRoll);
    m_postRollDetail = SettingRows::detail(postRoll);
    QWidget *hideOwn = switchRow(
        QStringLiteral("Hide Tollix from recordings"), RecordingPanel::hideOwnWindowsDetail(),
        m_hideOwn, settings.excludeTollixFromCapture(),
        [&settings](bool on) { settings.setExcludeTollixFromCapture(on); });
    // X11 gives no way to honour it; the stored choice waits for one.
    m_hideOwn->setEnabled(false);
    SettingRows::addRows(
        card, {new PreferenceRow(QStringLiteral("Frame rate"),
                                 QStringLiteral("Frames per second while recording"), m_frameRate),
               new PreferenceRow(QStringLiteral("Max resolution"),
                                 QStringLiteral("The recording's long side"), m_resolution),
               postRoll, hideOwn});

    card->addRow(new GroupLabel(QStringLiteral("Talk to capture")));
    QWidget *talk = switchRow(
        QStringLiteral("Talk to capture"),
        QStringLiteral("Just talk while testing — each thing you mention becomes its own item"),
        m_talk, settings.handsFreeCapture(), [this](bool) {
            m_panel.toggleTalkToCapture();
            // The switch shows what is stored, also when the model kept it.
            refresh();
        });
    m_keywordRow = switchRow(QStringLiteral("Only with an issue or feature keyword"),
                             QStringLiteral("Ignore sentences that don't sound like one"),
                             m_keyword, settings.handsFreeRequireActionable(),
                             [&settings](bool on) { settings.setHandsFreeRequireActionable(on); });
    m_pause = new SettingSlider(1.5, 6, 0.5, settings.handsFreePauseSeconds());
    connect(m_pause, &SettingSlider::valueMoved, &settings, &AppSettings::setHandsFreePauseSeconds);
    m_pauseRow = new PreferenceRow(QStringLiteral("Pause that ends an item"), QString(), m_pause);
    m_pauseDetail = SettingRows::detail(m_pauseRow);
    QWidget *narrate =
        switchRow(QStringLiteral("Transcribe my voice"),
                  QStringLiteral("Keep a transcript of everything said during the recording"),
                  m_narrate, settings.narrateSessions(), [this](bool on) {
                      m_panel.setSessionNarration(on);
                      refresh();
                  });
    SettingRows::addRows(card, {talk, m_keywordRow, m_pauseRow, narrate});

    card->addRow(new GroupLabel(QStringLiteral("When you capture")));
    QWidget *sound = switchRow(QStringLiteral("Capture sound"),
                               QStringLiteral("A short sound when a bug is captured"), m_sound,
                               settings.playCaptureSound(),
                               [&settings](bool on) { settings.setPlayCaptureSound(on); });
    m_toast =
        SettingRows::picker(enumEntries(toastPositions), {}, [&settings](const QVariant &value) {
            settings.setToastPosition(ToastPosition(value.toInt()));
        });
    m_wheel = SettingRows::picker(enumEntries(wheelStyles), {}, [&settings](const QVariant &value) {
        settings.setToolWheelStyle(ToolWheelStyle(value.toInt()));
    });
    auto *wheel = new PreferenceRow(QStringLiteral("Tool wheel design"), QString(), m_wheel);
    m_wheelDetail = SettingRows::detail(wheel);
    QWidget *notch = switchRow(QStringLiteral("Notch review"),
                               QStringLiteral("Hover the notch to read and correct the newest "
                                              "reports"),
                               m_notch, settings.showNotchReview(),
                               [&settings](bool on) { settings.setShowNotchReview(on); });
    SettingRows::addRows(
        card, {sound,
               new PreferenceRow(QStringLiteral("Confirmation position"),
                                 QStringLiteral("Where confirmations and the quick window appear "
                                                "without a capture bar"),
                                 m_toast),
               wheel, notch});
    return card;
}

void RecordingPanelView::refresh()
{
    const AppSettings &settings = m_panel.settings();
    const bool recording = m_panel.recording().recordingState() == RecordingState::recording;
    SettingRows::setText(m_sourceDetail, m_panel.sourceSummary());
    m_recordingPill->setVisible(recording);
    m_choose->setVisible(!recording);
    SettingRows::setText(m_bufferDetail, RecordingPanel::bufferDetail(settings.bufferMinutes()));
    SettingRows::showChoice(m_buffer, entries(RecordingPanel::bufferChoices()),
                            QVariant::fromValue(settings.bufferMinutes()));
    SettingRows::setText(m_storageDetail, m_panel.storageSummary());

    SettingRows::showChoice(m_frameRate,
                            entries(RecordingPanel::frameRateChoices(settings.framesPerSecond())),
                            QVariant::fromValue(settings.framesPerSecond()));
    SettingRows::showChoice(m_resolution,
                            entries(RecordingPanel::resolutionChoices(settings.maxDimension())),
                            QVariant::fromValue(settings.maxDimension()));
    SettingRows::setText(m_postRollDetail,
                         RecordingPanel::postRollDetail(settings.postRollSeconds()));
    if (!m_postRoll->isSliderDown())
        m_postRoll->setValue(settings.postRollSeconds());
    SettingRows::showChecked(m_hideOwn, settings.excludeTollixFromCapture());

    const bool talking = settings.handsFreeCapture();
    SettingRows::showChecked(m_talk, talking);
    SettingRows::showChecked(m_keyword, settings.handsFreeRequireActionable());
    m_keywordRow->setEnabled(talking);
    m_pauseRow->setEnabled(talking);
    SettingRows::setText(m_pauseDetail,
                         RecordingPanel::pauseDetail(settings.handsFreePauseSeconds()));
    if (!m_pause->isSliderDown())
        m_pause->setValue(settings.handsFreePauseSeconds());
    SettingRows::showChecked(m_narrate, settings.narrateSessions());

    SettingRows::showChecked(m_sound, settings.playCaptureSound());
    SettingRows::showChoice(m_toast, enumEntries(toastPositions),
                            QVariant::fromValue(int(settings.toastPosition())));
    SettingRows::setText(m_wheelDetail, RecordingPanel::toolWheelDetail(settings.toolWheelStyle()));
    SettingRows::showChoice(m_wheel, enumEntries(wheelStyles),
                            QVariant::fromValue(int(settings.toolWheelStyle())));
    SettingRows::showChecked(m_notch, settings.showNotchReview());
}

} // namespace tollix
