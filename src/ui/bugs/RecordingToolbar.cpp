#include "ui/bugs/RecordingToolbar.h"

#include "app/library/CaptureLibrary.h"
#include "app/ports/BugsPort.h"
#include "app/recording/ActiveRecording.h"
#include "model/HexColor.h"
#include "storage/AppSettings.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitFont.h"
#include "ui/kit/Palette.h"
#include "ui/kit/PulseEffect.h"
#include "ui/kit/SymbolIcons.h"
#include "ui/report/BusyIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tollix {

namespace {

// The recording's red dot.
class RecordingDot final : public QWidget
{
public:
    RecordingDot()
    {
        setFixedSize(9, 9);
        PulseEffect::attach(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(systemRed());
        painter.drawEllipse(rect());
    }
};

void makeSecondary(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::inkSecondary());
    label->setPalette(palette);
}

QWidget *progressRow(QLabel *text)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new BusyIndicator(12));
    text->setFont(KitFont::sized(text->font(), 11));
    makeSecondary(text);
    layout->addWidget(text);
    return row;
}

} // namespace

RecordingToolbar::RecordingToolbar(const CaptureLibrary &library,
                                   const ActiveRecording &activeRecording,
                                   const AppSettings &settings, BugsPort &port, Actions actions,
                                   QWidget *parent)
    : QWidget(parent), m_library(library), m_activeRecording(activeRecording),
      m_appSettings(settings), m_port(port), m_inProgressCount(library),
      m_actions(std::move(actions))
{
    auto *bar = new QHBoxLayout(this);
    bar->setContentsMargins(8, 4, 8, 4);

    // Only the shown one of the three takes room.
    m_leading = new QWidget;
    auto *leading = new QHBoxLayout(m_leading);
    leading->setContentsMargins(0, 0, 0, 0);
    m_record = new KitButton(QStringLiteral("Record"));
    m_record->setIcon(QIcon(
        SymbolIcons::pixmap(QStringLiteral("circle.fill"), systemRed(), 12, devicePixelRatioF())));
    m_record->setToolTip(QString::fromUtf8(RecordingToolbarState::recordHelp));
    connect(m_record, &KitButton::clicked, this, [this] {
        if (m_actions.requestSourcePicker)
            m_actions.requestSourcePicker();
    });
    leading->addWidget(m_record);

    m_progressText = new QLabel;
    m_progress = progressRow(m_progressText);
    leading->addWidget(m_progress);

    m_recording = new QWidget;
    auto *recording = new QHBoxLayout(m_recording);
    recording->setContentsMargins(0, 0, 0, 0);
    recording->setSpacing(8);
    recording->addWidget(new RecordingDot, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_source = new ElidedLabel;
    // Window titles come from other programs.
    m_source->setTextFormat(Qt::PlainText);
    m_source->setFont(KitFont::sized(m_source->font(), 12, QFont::DemiBold));
    m_source->setMaximumWidth(260);
    m_buffer = new QLabel;
    m_buffer->setFont(KitFont::sized(m_buffer->font(), 10));
    makeSecondary(m_buffer);
    texts->addWidget(m_source);
    texts->addWidget(m_buffer);
    recording->addLayout(texts);
    m_stop = new KitButton(QStringLiteral("Stop"));
    m_stop->setSymbol(QStringLiteral("stop.fill"));
    connect(m_stop, &KitButton::clicked, this, [this] { m_port.stopRecording(); });
    recording->addWidget(m_stop, 0, Qt::AlignVCenter);
    leading->addWidget(m_recording);
    bar->addWidget(m_leading, 0, Qt::AlignVCenter);
    bar->addStretch(1);

    m_mark = new KitButton({}, KitButton::Role::primary);
    m_mark->setSymbol(QStringLiteral("ladybug.fill"));
    // The system red darkened just enough for its white title to read.
    m_mark->setTint(hexColor(u"DF342A"));
    connect(m_mark, &KitButton::clicked, this, [this] { m_port.markBug(); });
    bar->addWidget(m_mark, 0, Qt::AlignVCenter);
    bar->addStretch(1);

    m_inProgressRow = new QWidget;
    auto *inProgress = new QHBoxLayout(m_inProgressRow);
    inProgress->setContentsMargins(0, 0, 0, 0);
    inProgress->setSpacing(6);
    inProgress->addWidget(new BusyIndicator(12));
    m_inProgress = new QLabel;
    m_inProgress->setFont(KitFont::sized(m_inProgress->font(), 10));
    makeSecondary(m_inProgress);
    inProgress->addWidget(m_inProgress);
    bar->addWidget(m_inProgressRow, 0, Qt::AlignVCenter);
    m_settings = new KitButton(QStringLiteral("Settings"), KitButton::Role::borderless);
    m_settings->setSymbol(QStringLiteral("gearshape"));
    connect(m_settings, &KitButton::clicked, this, [this] {
        if (m_actions.openSettings)
            m_actions.openSettings();
    });
    bar->addWidget(m_settings, 0, Qt::AlignVCenter);

    for (auto changed :
         {&ActiveRecording::recordingStateChanged, &ActiveRecording::activeSourceChanged})
        connect(&m_activeRecording, changed, this, &RecordingToolbar::refresh);
    connect(&m_port, &BugsPort::bufferedSecondsChanged, this, &RecordingToolbar::refresh);
    connect(&m_library, &CaptureLibrary::bugsChanged, this, &RecordingToolbar::refresh);
    connect(&m_appSettings, &AppSettings::hotKeyChanged, this, &RecordingToolbar::refresh);
    connect(&m_appSettings, &AppSettings::bufferMinutesChanged, this, &RecordingToolbar::refresh);
    refresh();
}

QWidget *RecordingToolbar::shownLeading() const
{
    for (QWidget *group : std::initializer_list<QWidget *>{m_record, m_progress, m_recording}) {
        if (!group->isHidden())
            return group;
    }
    return nullptr;
}

void RecordingToolbar::refresh()
{
    m_state = RecordingToolbarState::of(m_inProgressCount.count(), m_activeRecording, m_appSettings,
                                        m_port);
    using Leading = RecordingToolbarState::Leading;
    m_record->setVisible(m_state.leading == Leading::record);
    m_progress->setVisible(m_state.leading == Leading::starting ||
                           m_state.leading == Leading::stopping);
    m_recording->setVisible(m_state.leading == Leading::recording);
    m_progressText->setText(m_state.progressText);
    m_source->setText(m_state.sourceLabel);
    m_buffer->setText(m_state.bufferReadout);
    m_mark->setText(m_state.markTitle);
    m_mark->setEnabled(m_state.markEnabled);
    m_mark->setToolTip(m_state.markHelp);
    m_inProgressRow->setVisible(m_state.inProgressText.has_value());
    m_inProgress->setText(m_state.inProgressText.value_or(QString()));
}

} // namespace tollix
