#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tollix {

class AppSettings;

// Connects the amp command-line tool for the setup window: looks for it on
// the search path, and Save stores the path found. Cancel changes nothing;
// Disconnect forgets a stored path. Every button ends with done.
class OnboardingAmpConnect final : public QDialog
{
    Q_OBJECT

public:
    using Locate = std::function<std::optional<QString>()>;

    OnboardingAmpConnect(AppSettings &settings, std::function<void()> done, Locate locate,
                         QWidget *parent = nullptr);

    // Opens the sheet over the active window, looking on the real search path.
    static void show(AppSettings &settings, std::function<void()> done);

    const std::optional<QString> &found() const { return m_found; }
    bool isChecking() const { return m_checking; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *disconnectButton() const { return m_disconnect; }

    void checkAgain();
    void save();
    void disconnectCLI();

protected:
    void reject() override;

private:
    void refresh();
    void end();

    AppSettings &m_settings;
    std::function<void()> m_done;
    Locate m_locate;
    std::optional<QString> m_found;
    bool m_checking = false;
    bool m_ended = false;
    QLabel *m_status = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_disconnect = nullptr;
};

} // namespace tollix
