#include "ui/setup/OnboardingAmpConnect.h"

#include "ai/AgentCLIScanner.h"
#include "storage/AppSettings.h"
#include "ui/setup/OnboardingKit.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace tollix {

OnboardingAmpConnect::OnboardingAmpConnect(AppSettings &settings, std::function<void()> done,
                                           Locate locate, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_done(std::move(done)), m_locate(std::move(locate))
{
    setWindowTitle(QStringLiteral("Connect AmpCode"));
    setMinimumWidth(420);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(10);
    stack->addWidget(OnboardingKit::label(QStringLiteral("Connect AmpCode"),
                                          OnboardingKit::font(17, QFont::DemiBold),
                                          QStringLiteral("242426")));
    QLabel *intro = OnboardingKit::label(
        QStringLiteral("Tollix starts Orb runs through the amp command-line tool on this "
                       "computer. Install it and sign in with `amp login`, then check again."),
        OnboardingKit::font(12), QStringLiteral("707074"));
    intro->setWordWrap(true);
    stack->addWidget(intro);
    m_status = OnboardingKit::label(QString(), OnboardingKit::font(12, QFont::Medium),
                                    QStringLiteral("48484C"));
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    stack->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    m_disconnect = new QPushButton(QStringLiteral("Disconnect"));
    m_check = new QPushButton(QStringLiteral("Check Again"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    m_save = new QPushButton(QStringLiteral("Save"));
    m_save->setDefault(true);
    buttons->addWidget(m_disconnect);
    buttons->addStretch(1);
    buttons->addWidget(m_check);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    stack->addLayout(buttons);
    connect(m_disconnect, &QPushButton::clicked, this, &OnboardingAmpConnect::disconnectCLI);
    connect(m_check, &QPushButton::clicked, this, &OnboardingAmpConnect::checkAgain);
    connect(cancel, &QPushButton::clicked, this, &OnboardingAmpConnect::reject);
    connect(m_save, &QPushButton::clicked, this, &OnboardingAmpConnect::save);
    checkAgain();
}

void OnboardingAmpConnect::show(AppSettings &settings, std::function<void()> done)
{
    auto *sheet = new OnboardingAmpConnect(
        settings, std::move(done),
        [] {
            return AgentCLIScanner::resolve({QStringLiteral("amp")}, AgentCLIScanner::searchPath());
        },
        QApplication::activeWindow());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->QDialog::show();
}

void OnboardingAmpConnect::checkAgain()
{
    if (m_checking)
        return;
    m_checking = true;
    refresh();
    // Looking runs the user's login shell: not on this thread.
    auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
    connect(watcher, &QFutureWatcher<std::optional<QString>>::finished, this, [this, watcher] {
        m_found = watcher->result();
        m_checking = false;
        watcher->deleteLater();
        refresh();
    });
    Locate locate = m_locate;
    watcher->setFuture(QtConcurrent::run(
        [locate]() -> std::optional<QString> { return locate ? locate() : std::nullopt; }));
}

void OnboardingAmpConnect::save()
{
    if (!m_found)
        return;
    m_settings.setAmpCLIPath(*m_found);
    end();
}

void OnboardingAmpConnect::disconnectCLI()
{
    m_settings.setAmpCLIPath(QString());
    end();
}

void OnboardingAmpConnect::reject()
{
    end();
}

void OnboardingAmpConnect::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_done)
        m_done();
    QDialog::reject();
}

void OnboardingAmpConnect::refresh()
{
    if (m_checking)
        m_status->setText(QStringLiteral("Looking for the amp CLI…"));
    else if (m_found)
        m_status->setText(QStringLiteral("Found the amp CLI at ") + *m_found);
    else
        m_status->setText(QStringLiteral("No amp CLI was found on your PATH."));
    m_save->setEnabled(!m_checking && m_found.has_value());
    m_check->setEnabled(!m_checking);
    m_disconnect->setVisible(!m_settings.ampCLIPath().isEmpty());
}

} // namespace tollix
