#pragma once

#include "model/CancellationToken.h"
#include "model/FrameDetail.h"
#include "storage/KeychainStore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <utility>

namespace tollix {

class AIProvider;
class AnalysisSettingsPort;
class AppSettings;

// The rules of the AI analysis page: which provider analyses captures, its
// key or ChatGPT sign-in, its model, the connection test and the limits of
// every analysis. Keys go to the keyring in the order typed; captures that
// wait for a key are resumed once the editing of a key ends. Main thread.
class AISettingsController final : public QObject
{
    Q_OBJECT

public:
    // The provider parts the page shows below "Analyzed by".
    enum class Part { agent, chatgpt, openai, gemini, none };
    using Entry = std::pair<QVariant, QString>;

    AISettingsController(AnalysisSettingsPort &port, AppSettings &settings,
                         QObject *parent = nullptr);
    ~AISettingsController() override;

    AnalysisSettingsPort &port() const { return m_port; }
    AppSettings &settings() const { return m_settings; }
    QString providerID() const;
    Part part() const;
    static Part partFor(const QString &providerID);

    // Until the keyring answered, the key fields and the sign-in row wait.
    bool keysLoaded() const { return m_keysLoaded; }
    const QString &apiKey() const { return m_apiKey; }
    const QString &geminiKey() const { return m_geminiKey; }
    const std::optional<QString> &status() const { return m_status; }
    bool statusIsError() const { return m_statusIsError; }
    bool isTesting() const { return m_testing; }
    const QStringList &models() const { return m_models; }
    const std::optional<QString> &chatgptStatus() const { return m_chatgptStatus; }
    bool isSigningIn() const { return m_chatgptBusy; }
    // The sign-in waits for the browser; it can be cancelled meanwhile.
    bool isWaitingForBrowser() const { return m_signIn.has_value(); }
    // The line beside the sign-in button.
    QString signInCaption() const;
    const std::optional<QString> &chatgptError() const { return m_chatgptError; }
    const std::optional<QString> &baseURLError() const { return m_baseURLError; }

    // "Analyze captures with": the agent, a divider (an invalid value), then
    // every other provider followed by " instead".
    static QList<Entry> providerEntries();
    QString providerCaption() const;
    // The OpenAI and Gemini model picker: the current model first when the
    // list lacks it, then the list.
    QList<Entry> modelEntries() const;
    // The ChatGPT model menu: the loaded ids, else the usual ones.
    QStringList chatgptModelMenu() const;
    // The model setting of the chosen provider; empty for the others.
    QString model() const;
    void setModel(const QString &model);
    // Whether the test button of the shown key section can be pressed.
    bool canTest() const;
    static QString openAIKeyTitle();
    static QList<Entry> reasoningEntries();
    static QList<Entry> maxFrameEntries();
    static QList<Entry> frameDetailEntries();
    QString frameCaption() const;

    static QString signedInText(const std::optional<QString> &email);
    static QString noProviderText(const QString &providerID);
    // Nothing when the address may carry an API key, else why not.
    static std::optional<QString> baseURLProblem(const QString &address);

    // What showing the page starts: the keys, the sign-in and the models.
    void appear();
    // The page was closed: a sign-in still waiting for the browser ends, so
    // that its listener does not hold the port until its time limit.
    void disappear();
    void chooseProvider(const QString &providerID);
    // A keystroke in a key field: the field's text, saved at once.
    void editKey(KeychainStore::Key key, const QString &text);
    // The key field lost focus or took Return: captures waiting for a
    // provider are resumed once the key is stored, if it changed.
    void finishKeyEditing(KeychainStore::Key key);
    // Stores a typed base address unless it would send the key in the clear.
    void commitBaseURL(const QString &address);
    void testConnection();
    void signIn();
    // Gives up the sign-in waiting for the browser: the page is signed out
    // again at once, without an error.
    void cancelSignIn();
    void signOut();
    void loadModels();

signals:
    // Anything the page shows changed.
    void changed();
    // The provider changed: the page shows other parts.
    void partChanged();

private:
    void providerChanged();
    // Cancels the sign-in waiting for the browser, without telling the page;
    // false when none waits.
    bool dropSignIn();
    QString *field(KeychainStore::Key key);
    void startTest();
    static QCoro::Task<void> runModels(QPointer<AISettingsController> self,
                                       std::shared_ptr<const AIProvider> provider,
                                       QString providerID);
    static QCoro::Task<void> runTest(QPointer<AISettingsController> self,
                                     std::shared_ptr<const AIProvider> provider);
    static QCoro::Task<void> runSignIn(QPointer<AISettingsController> self,
                                       CancellationToken cancellation);

    AnalysisSettingsPort &m_port;
    AppSettings &m_settings;
    bool m_keysLoaded = false;
    int m_keysPending = 0;
    QString m_apiKey;
    QString m_geminiKey;
    // Keys typed since their editing last ended.
    QList<KeychainStore::Key> m_editedKeys;
    std::optional<QString> m_status;
    bool m_statusIsError = false;
    bool m_testing = false;
    QStringList m_models;
    std::optional<QString> m_chatgptStatus;
    bool m_chatgptBusy = false;
    // The cancellation of the sign-in waiting for the browser.
    std::optional<CancellationToken> m_signIn;
    std::optional<QString> m_chatgptError;
    std::optional<QString> m_baseURLError;
};

} // namespace tollix
