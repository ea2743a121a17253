#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tollix {

class AISettingsController;
class AnalysisSettingsPort;
class AppSettings;
class BusyButton;
class CodingAgentSettingsView;
class KitButton;
class ProblemsController;
class ProjectButton;
class SettingsForm;
class SettingsSwitch;

// The "AI analysis" page: the provider, its credentials and model (or the
// coding agent block), and the limits of every analysis.
class AISettingsView final : public QWidget
{
    Q_OBJECT

public:
    // The problems are the coding agent block's.
    AISettingsView(AnalysisSettingsPort &port, AppSettings &settings, ProblemsController &problems,
                   QWidget *parent = nullptr);

    AISettingsController &controller() { return *m_controller; }
    QComboBox *providerPicker() const { return m_provider; }
    // The titles of the sections shown, top to bottom.
    QStringList sectionTitles() const;
    // The shown provider part's pieces; none where the part has no such.
    CodingAgentSettingsView *agentBlock() const { return m_agent; }
    QLineEdit *keyField() const { return m_keyField; }
    QLineEdit *baseURLField() const { return m_baseURL; }
    QLineEdit *modelField() const { return m_modelField; }
    QComboBox *modelPicker() const { return m_modelPicker; }
    KitButton *modelMenuButton() const { return m_modelMenu; }
    BusyButton *testButton() const { return m_test; }
    BusyButton *signInButton() const { return m_signIn; }
    // Shown beside the busy sign-in button while it waits for the browser.
    ProjectButton *cancelSignInButton() const { return m_cancelSignIn; }
    // Shows and hides the limits of every analysis.
    KitButton *advancedToggle() const { return m_advanced; }
    // Whether the limits' rows are shown.
    bool limitsShown() const;
    ProjectButton *signOutButton() const { return m_signOut; }
    // The test's result, the sign-in line, the sign-in's failure and the
    // refused base address; empty when absent.
    QString statusText() const;
    QString signInText() const;
    QString signInErrorText() const;
    QString baseURLErrorText() const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void buildPart();
    void buildChatGPT(SettingsForm *form);
    void buildKeySection(SettingsForm *form);
    QWidget *modelRow();
    void refresh();
    void refreshModelControl();

    AISettingsController *m_controller;
    ProblemsController &m_problems;
    QComboBox *m_provider;
    QLabel *m_providerCaption;
    QWidget *m_part;
    QVBoxLayout *m_partLayout;
    QStringList m_partTitles;
    CodingAgentSettingsView *m_agent = nullptr;
    QLineEdit *m_keyField = nullptr;
    QLineEdit *m_baseURL = nullptr;
    QLabel *m_baseURLError = nullptr;
    QComboBox *m_effort = nullptr;
    QWidget *m_modelHolder = nullptr;
    QVBoxLayout *m_modelLayout = nullptr;
    QLineEdit *m_modelField = nullptr;
    QComboBox *m_modelPicker = nullptr;
    KitButton *m_modelMenu = nullptr;
    BusyButton *m_test = nullptr;
    QWidget *m_statusHolder = nullptr;
    QVBoxLayout *m_statusLayout = nullptr;
    BusyButton *m_signIn = nullptr;
    ProjectButton *m_signOut = nullptr;
    ProjectButton *m_cancelSignIn = nullptr;
    QLabel *m_signInCaption = nullptr;
    QWidget *m_signInHolder = nullptr;
    QWidget *m_signedInRow = nullptr;
    QWidget *m_signedOutRow = nullptr;
    QLabel *m_signInError = nullptr;
    SettingsSwitch *m_autoAnalyze;
    SettingsSwitch *m_timeline;
    QLabel *m_frameCaption;
    QComboBox *m_maxFrames;
    QComboBox *m_frameDetail;
    KitButton *m_advanced;
};

} // namespace tollix
