#include "ui/settings/HotKeyRecorderView.h"

#include "input/KeyLabels.h"
#include "model/HexColor.h"
#include "ui/settings/SettingsControls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace tollix {

namespace {

// The X keysym of a key press; events made without a native one (in tests,
// or on a platform without X) are named from Qt's key.
quint32 keysymOf(const QKeyEvent &key)
{
    if (key.nativeVirtualKey() != 0)
        return key.nativeVirtualKey();
    const int code = key.key();
    if (code >= Qt::Key_A && code <= Qt::Key_Z)
        return 'a' + (code - Qt::Key_A);
    if (code >= Qt::Key_0 && code <= Qt::Key_9)
        return '0' + (code - Qt::Key_0);
    if (code >= Qt::Key_F1 && code <= Qt::Key_F35)
        return 0xffbe + (code - Qt::Key_F1);
    if (code == Qt::Key_Escape)
        return 0xff1b;
    if (code == Qt::Key_Space)
        return 0x20;
    switch (code) {
    case Qt::Key_Shift:
        return 0xffe1;
    case Qt::Key_Control:
        return 0xffe3;
    case Qt::Key_Meta:
        return 0xffe7;
    case Qt::Key_Alt:
        return 0xffe9;
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return 0xffeb;
    default:
        return 0;
    }
}

} // namespace

HotKeyRecorderView::HotKeyRecorderView(ApplicationSettingsPort &port, const AppSettings &settings,
                                       HotKeyRecorderController::Target target, QWidget *parent)
    : QAbstractButton(parent),
      m_controller(new HotKeyRecorderController(port, settings, target, this)),
      m_cap(new KeyCap(QString(), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->addWidget(m_cap);
    m_cap->setAttribute(Qt::WA_TransparentForMouseEvents);
    setToolTip(HotKeyRecorderController::helpText());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, m_controller,
            &HotKeyRecorderController::toggleRecording);
    connect(m_controller, &HotKeyRecorderController::currentChanged, this,
            &HotKeyRecorderView::refresh);
    connect(m_controller, &HotKeyRecorderController::recordingChanged, this,
            &HotKeyRecorderView::recordingChanged);
    refresh();
}

HotKeyRecorderView::~HotKeyRecorderView()
{
    if (m_listening)
        qApp->removeEventFilter(this);
}

QSize HotKeyRecorderView::sizeHint() const
{
    return m_cap->sizeHint() + QSize(0, 2);
}

void HotKeyRecorderView::refresh()
{
    m_cap->setText(m_controller->displayText());
    m_cap->setOutline(m_controller->isRecording() ? hexColor(u"39343D") : QColor(Qt::transparent));
    updateGeometry();
}

void HotKeyRecorderView::recordingChanged()
{
    const bool recording = m_controller->isRecording();
    if (recording && !m_listening)
        qApp->installEventFilter(this);
    else if (!recording && m_listening)
        qApp->removeEventFilter(this);
    m_listening = recording;
    refresh();
}

bool HotKeyRecorderView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Keeps window shortcuts from firing on the keys being recorded.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QAbstractButton::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const quint32 keysym = keysymOf(*key);
    if (keysym == 0)
        return true; // a key X cannot name: still waiting
    const auto outcome =
        m_controller->handleKey(keysym, KeyLabels::carbonModifiers(key->modifiers()));
    if (outcome == HotKeyRecorderController::KeyOutcome::refused)
        QApplication::beep();
    return true;
}

void HotKeyRecorderView::paintEvent(QPaintEvent *)
{
    // The key cap is the whole look.
}

void HotKeyRecorderView::hideEvent(QHideEvent *event)
{
    m_controller->stopRecording();
    QAbstractButton::hideEvent(event);
}

} // namespace tollix
