#include "ui/setup/SetupWindow.h"

#include "app/ports/SetupPort.h"
#include "model/HexColor.h"
#include "platform/clock/TimerSource.h"
#include "ui/kit/SymbolView.h"
#include "ui/settings/AmpConnectSheet.h"
#include "ui/setup/AgentPickerStepView.h"
#include "ui/setup/FixHandoffStepView.h"
#include "ui/setup/OnboardingKit.h"
#include "ui/setup/PermissionsStepView.h"
#include "ui/setup/ProjectStepView.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>

namespace tollix {

SetupWindow::SetupWindow(SetupSources sources, Environment environment, QWidget *parent)
    : QWidget(parent), m_sources(sources), m_environment(std::move(environment))
{
    setWindowTitle(QStringLiteral("Set Up Tollix"));
    setObjectName(QStringLiteral("setup"));
    // The flow is drawn light whatever the desktop's scheme.
    QPalette light;
    light.setColor(QPalette::Window, hexColor(QStringLiteral("F7F7F8")));
    light.setColor(QPalette::WindowText, hexColor(QStringLiteral("242426")));
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, hexColor(QStringLiteral("242426")));
    light.setColor(QPalette::Button, hexColor(QStringLiteral("F2F2F4")));
    light.setColor(QPalette::ButtonText, hexColor(QStringLiteral("242426")));
    setPalette(light);

    auto *label = new QWidget;
    auto *row = new QHBoxLayout(label);
    row->setContentsMargins(9, 7, 9, 7);
    row->setSpacing(7);
    row->addWidget(new SymbolView(QStringLiteral("chevron.left"), hexColor(u"65656A"), 12));
    row->addWidget(OnboardingKit::label(
        QStringLiteral("Back"), OnboardingKit::font(12, QFont::Medium), QStringLiteral("65656A")));
    m_back = new OnboardingHoverButton(label, this);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setFocusPolicy(Qt::TabFocus);
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_flow)
            m_flow->goBack();
    });
}

SetupWindow::~SetupWindow() = default;

SetupWindow::Environment SetupWindow::standardEnvironment(AmpConnectSheet::Maker makeAmpSheet)
{
    Environment environment;
    environment.timers = &platform::TimerSource::system();
    environment.copyText = [](const QString &text) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    };
    environment.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    environment.connectAmp = [makeAmpSheet = std::move(makeAmpSheet)](std::function<void()> done) {
        AmpConnectSheet::present(makeAmpSheet(false, QApplication::activeWindow()),
                                 std::move(done));
    };
    environment.agents = AgentPicker::Services::standard();
    return environment;
}

void SetupWindow::showStep(OnboardingStep step)
{
    if (!m_flow || m_needsRestart)
        restart();
    m_flow->setInitialStep(step);
}

void SetupWindow::restart()
{
    m_needsRestart = false;
    if (m_flow)
        m_flow->deleteLater();
    m_flow = new OnboardingFlow(m_sources.settings, OnboardingFlow::openingStep(m_sources.settings),
                                this);
    connect(m_flow, &OnboardingFlow::stepChanged, this, &SetupWindow::buildStep);
    connect(m_flow, &OnboardingFlow::finished, this, [this] {
        m_needsRestart = true;
        close();
    });
    buildStep();
}

void SetupWindow::showEvent(QShowEvent *event)
{
    if (m_needsRestart || !m_flow)
        restart();
    QWidget::showEvent(event);
}

void SetupWindow::closeEvent(QCloseEvent *event)
{
    m_needsRestart = true;
    if (m_stepView)
        m_stepView->hide();
    QWidget::closeEvent(event);
}

QWidget *SetupWindow::makeStepView(OnboardingStep step)
{
    QPointer<OnboardingFlow> flow(m_flow);
    switch (step) {
    case OnboardingStep::fixHandoff: {
        FixHandoffStep::Callbacks callbacks;
        callbacks.onRemote = [flow](const RemoteFixChoice &choice) {
            if (flow)
                flow->chooseRemote(choice);
        };
        callbacks.onLocal = [flow] {
            if (flow)
                flow->chooseLocal();
        };
        callbacks.onSkip = [flow] {
            if (flow)
                flow->skipFixHandoff();
        };
        FixHandoffStep::Hooks hooks{m_environment.copyText, m_environment.connectAmp};
        return new FixHandoffStepView(
            new FixHandoffStep(m_sources.settings, std::move(callbacks), std::move(hooks)));
    }
    case OnboardingStep::agent: {
        auto *picker =
            new AgentPicker(m_sources.settings, m_sources.port, m_environment.agents, [flow] {
                if (flow)
                    flow->agentChosen();
            });
        picker->onSkip = [flow] {
            if (flow)
                flow->agentSkipped();
        };
        return new AgentPickerStepView(picker, {m_environment.copyText, m_environment.openUrl});
    }
    case OnboardingStep::project:
        return new ProjectStepView(new ProjectStep(m_sources.library, m_flow->remoteFix(), [flow] {
            if (flow)
                flow->projectDone();
        }));
    case OnboardingStep::permissions:
        return new PermissionsStepView(new PermissionsStep(
            m_sources.permissions, m_sources.settings, *m_environment.timers, [flow] {
                if (flow)
                    flow->finish();
            }));
    }
    return new QWidget;
}

void SetupWindow::buildStep()
{
    // The step that finished may still be on the stack of the click that
    // got here: it goes once that returns.
    if (m_stepView) {
        m_stepView->hide();
        m_stepView->deleteLater();
    }
    m_stepView = makeStepView(m_flow->step());
    m_stepView->setParent(this);
    m_stepView->setAttribute(Qt::WA_TranslucentBackground);
    m_back->setVisible(m_flow->showsBack());
    fitToStep();
    m_stepView->show();
    m_back->raise();
    update();
}

void SetupWindow::fitToStep()
{
    const int width = OnboardingFlow::contentWidth();
    const std::optional<int> height = OnboardingFlow::contentHeight(m_flow->step());
    const int fitted = height                                  ? *height
                       : m_stepView->heightForWidth(width) > 0 ? m_stepView->heightForWidth(width)
                                                               : m_stepView->sizeHint().height();
    setFixedSize(width, fitted);
    m_stepView->setGeometry(0, 0, width, fitted);
    m_back->adjustSize();
    m_back->move(20, 18);
}

void SetupWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_stepView)
        m_stepView->setGeometry(rect());
}

void SetupWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_flow || m_flow->step() != OnboardingStep::permissions) {
        painter.fillRect(rect(), hexColor(QStringLiteral("F7F7F8")));
        return;
    }
    painter.fillRect(rect(), hexColor(QStringLiteral("F8F7F9")));
    QRadialGradient glow(QPointF(width() * 0.5, height() * -0.1), 360);
    glow.setColorAt(0, hexColor(QStringLiteral("EFE9F6")));
    glow.setColorAt(1, hexColor(QStringLiteral("EFE9F6"), 0));
    painter.fillRect(rect(), glow);
}

} // namespace tollix
