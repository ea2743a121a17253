#include "ui/settings/AISettingsController.h"

#include "ai/AIProvider.h"
#include "ai/AIProviderRegistry.h"
#include "ai/AIServiceHTTP.h"
#include "ai/ChatGPTTokens.h"
#include "app/ports/AnalysisSettingsPort.h"
#include "storage/AppSettings.h"
#include "ui/settings/TaskOutcome.h"

#include <QUrl>

namespace tollix {

namespace {

const QString agentID = QStringLiteral("agent");

} // namespace

AISettingsController::AISettingsController(AnalysisSettingsPort &port, AppSettings &settings,
                                           QObject *parent)
    : QObject(parent), m_port(port), m_settings(settings)
{
    connect(&settings, &AppSettings::aiProviderIDChanged, this,
            &AISettingsController::providerChanged);
    for (const auto signal :
         {&AppSettings::openAIModelChanged, &AppSettings::geminiModelChanged,
          &AppSettings::chatgptModelChanged, &AppSettings::openAIReasoningEffortChanged,
          &AppSettings::openAIBaseURLChanged, &AppSettings::autoAnalyzeChanged,
          &AppSettings::includeEventTimelineInPromptChanged, &AppSettings::maxFramesChanged,
          &AppSettings::frameMaxWidthChanged, &AppSettings::frameDetailChanged})
        connect(&settings, signal, this, &AISettingsController::changed);
}

AISettingsController::~AISettingsController()
{
    // The sign-in runs in the port, beyond the page: it must not keep
    // listening once nobody can finish or cancel it.
    if (m_signIn)
        m_signIn->cancel();
}

QString AISettingsController::providerID() const
{
    return m_settings.aiProviderID();
}

AISettingsController::Part AISettingsController::partFor(const QString &providerID)
{
    if (providerID == agentID)
        return Part::agent;
    if (providerID == u"chatgpt")
        return Part::chatgpt;
    if (providerID == u"openai")
        return Part::openai;
    if (providerID == u"gemini")
        return Part::gemini;
    return Part::none;
}

AISettingsController::Part AISettingsController::part() const
{
    return partFor(providerID());
}

QList<AISettingsController::Entry> AISettingsController::providerEntries()
{
    QList<Entry> entries{{agentID, QStringLiteral("The coding agent on this computer")},
                         {QVariant(), QString()}};
    for (const auto &descriptor : AIProviderRegistry::descriptors()) {
        if (descriptor.id != agentID)
            entries.append({descriptor.id, descriptor.name + QStringLiteral(" instead")});
    }
    return entries;
}

QString AISettingsController::providerCaption() const
{
    if (providerID() == agentID)
        return QStringLiteral(
            "Tollix hands each marked bug to the coding agent you chose — Claude Code, OpenCode, "
            "Codex — which runs here under your own login and subscription. No API key, and "
            "nothing is sent anywhere the agent wouldn't send it itself. Frames from the clip, "
            "the input timeline and your notes go to it one bug at a time, only after you mark "
            "it.");
    return QStringLiteral(
        "You've chosen a hosted provider with your own account or API key instead of the agent "
        "on this computer. Frames from the clip, the input timeline and your notes are sent to "
        "it one bug at a time, only after you mark it.");
}

QString AISettingsController::model() const
{
    const AppSettings &settings = m_settings;
    switch (part()) {
    case Part::openai:
        return settings.openAIModel();
    case Part::gemini:
        return settings.geminiModel();
    case Part::chatgpt:
        return settings.chatgptModel();
    case Part::agent:
    case Part::none:
        break;
    }
    return QString();
}

void AISettingsController::setModel(const QString &model)
{
    AppSettings &settings = m_settings;
    switch (part()) {
    case Part::openai:
        settings.setOpenAIModel(model);
        break;
    case Part::gemini:
        settings.setGeminiModel(model);
        break;
    case Part::chatgpt:
        settings.setChatgptModel(model);
        break;
    case Part::agent:
    case Part::none:
        break;
    }
}

QList<AISettingsController::Entry> AISettingsController::modelEntries() const
{
    QList<Entry> entries;
    const QString current = model();
    if (!m_models.contains(current))
        entries.append({current, current});
    for (const QString &id : m_models)
        entries.append({id, id});
    return entries;
}

QStringList AISettingsController::chatgptModelMenu() const
{
    if (!m_models.isEmpty())
        return m_models;
    return {QStringLiteral("gpt-5.5"), QStringLiteral("gpt-5.6-terra"),
            QStringLiteral("gpt-5.6-luna")};
}

bool AISettingsController::canTest() const
{
    if (m_testing || !m_keysLoaded)
        return false;
    if (part() == Part::openai)
        return !m_apiKey.isEmpty();
    if (part() == Part::gemini)
        return !m_geminiKey.isEmpty();
    return false;
}

QString AISettingsController::openAIKeyTitle()
{
    return QStringLiteral("API key (sk-…)");
}

QList<AISettingsController::Entry> AISettingsController::reasoningEntries()
{
    return {{QStringLiteral("minimal"), QStringLiteral("Minimal")},
            {QStringLiteral("low"), QStringLiteral("Low")},
            {QStringLiteral("medium"), QStringLiteral("Medium")},
            {QStringLiteral("high"), QStringLiteral("High")}};
}

QList<AISettingsController::Entry> AISettingsController::maxFrameEntries()
{
    QList<Entry> entries;
    for (const qint64 count : {24, 32, 48, 64, 96})
        entries.append({count, QString::number(count)});
    return entries;
}

QList<AISettingsController::Entry> AISettingsController::frameDetailEntries()
{
    QList<Entry> entries;
    for (const FrameDetail detail : allFrameDetails()) {
        QString name = toText(detail);
        name[0] = name[0].toUpper();
        entries.append({toText(detail), name});
    }
    return entries;
}

QString AISettingsController::frameCaption() const
{
    return QStringLiteral("Tollix sizes each analysis automatically: it sends a frame wherever the "
                          "screen changes — up to 2 per second, dense during action and sparse "
                          "when nothing moves — keeps them downscaled to ") +
           QString::number(m_settings.frameMaxWidth()) +
           QStringLiteral(" px wide, and the AI marks where the bug starts and ends so the "
                          "evidence clip is cut to fit.");
}

QString AISettingsController::signedInText(const std::optional<QString> &email)
{
    QString text = QStringLiteral("Signed in");
    if (email && !email->isEmpty())
        text += QStringLiteral(" as ") + *email;
    return text + u'.';
}

QString AISettingsController::noProviderText(const QString &providerID)
{
    return providerID == agentID ? QStringLiteral("Choose an agent first.")
                                 : QStringLiteral("Enter an API key first.");
}

std::optional<QString> AISettingsController::baseURLProblem(const QString &address)
{
    const QUrl url(address.trimmed());
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 ||
        AIServiceHTTP::mayCarryCredential(url))
        return std::nullopt;
    return QStringLiteral("Tollix sends your API key only over https: use an https:// address. "
                          "http:// is kept for a server on this computer (localhost or "
                          "127.0.0.1).");
}

// --- Actions -----------------------------------------------------------------

void AISettingsController::appear()
{
    m_keysPending = 3;
    QPointer<AISettingsController> self(this);
    const auto loaded = [self] {
        if (!self || --self->m_keysPending > 0)
            return;
        self->m_keysLoaded = true;
        emit self->changed();
        self->loadModels();
    };
    m_port.readKey(KeychainStore::Key::openAIAPIKey,
                   [self, loaded](const std::optional<QString> &key) {
                       if (self)
                           self->m_apiKey = key.value_or(QString());
                       loaded();
                   });
    m_port.readKey(KeychainStore::Key::geminiAPIKey,
                   [self, loaded](const std::optional<QString> &key) {
                       if (self)
                           self->m_geminiKey = key.value_or(QString());
                       loaded();
                   });
    m_port.readKey(
        KeychainStore::Key::chatgptTokens, [self, loaded](const std::optional<QString> &stored) {
            const auto tokens = stored ? ChatGPTTokens::fromJson(stored->toUtf8()) : std::nullopt;
            if (self && tokens)
                self->m_chatgptStatus = signedInText(tokens->email);
            loaded();
        });
}

void AISettingsController::chooseProvider(const QString &providerID)
{
    // The divider between the agent and the hosted providers is no choice.
    if (!providerID.isEmpty())
        m_settings.setAiProviderID(providerID);
}

void AISettingsController::providerChanged()
{
    // Its Cancel goes with the ChatGPT section.
    if (part() != Part::chatgpt)
        dropSignIn();
    m_models.clear();
    m_status.reset();
    emit partChanged();
    emit changed();
    m_port.recheckAIProvider();
    loadModels();
}

QString *AISettingsController::field(KeychainStore::Key key)
{
    if (key == KeychainStore::Key::openAIAPIKey)
        return &m_apiKey;
    if (key == KeychainStore::Key::geminiAPIKey)
        return &m_geminiKey;
    return nullptr;
}

void AISettingsController::editKey(KeychainStore::Key key, const QString &text)
{
    QString *typed = field(key);
    if (!typed || *typed == text)
        return;
    *typed = text;
    if (!m_editedKeys.contains(key))
        m_editedKeys.append(key);
    m_port.saveKey(key, text);
    emit changed();
}

void AISettingsController::finishKeyEditing(KeychainStore::Key key)
{
    const QString *typed = field(key);
    if (!typed || !m_editedKeys.removeOne(key) || typed->trimmed().isEmpty())
        return;
    // Queued behind the key's last write, so the resumed captures find the
    // whole key.
    QPointer<AISettingsController> self(this);
    m_port.saveKey(key, *typed, [self] {
        if (self)
            self->m_port.scheduleAnalysisRetry();
    });
}

void AISettingsController::commitBaseURL(const QString &address)
{
    m_baseURLError = baseURLProblem(address);
    if (!m_baseURLError)
        m_settings.setOpenAIBaseURL(address.trimmed());
    emit changed();
}

void AISettingsController::testConnection()
{
    if (m_testing)
        return;
    m_testing = true;
    m_status.reset();
    emit changed();
    // The provider reads its key from the keyring: wait for what was typed.
    const auto key = part() == Part::gemini ? KeychainStore::Key::geminiAPIKey
                                            : KeychainStore::Key::openAIAPIKey;
    QPointer<AISettingsController> self(this);
    m_port.saveKey(key, *field(key), [self] {
        if (self)
            self->startTest();
    });
}

void AISettingsController::startTest()
{
    auto provider = m_port.makeProvider();
    if (!provider) {
        m_status = noProviderText(providerID());
        m_statusIsError = true;
        m_testing = false;
        emit changed();
        return;
    }
    runTest(this, std::move(provider));
}

QCoro::Task<void> AISettingsController::runTest(QPointer<AISettingsController> self,
                                                std::shared_ptr<const AIProvider> provider)
{
    const auto [answer, failure] = co_await outcomeOf(provider->testConnection());
    if (!self)
        co_return;
    if (answer) {
        self->m_status = *answer;
        self->m_statusIsError = false;
        emit self->changed();
        co_await runModels(self, provider, provider->id());
    } else if (!failure.isEmpty()) {
        self->m_status = self->m_port.redacted(failure);
        self->m_statusIsError = true;
    }
    if (self) {
        self->m_testing = false;
        emit self->changed();
    }
}

void AISettingsController::loadModels()
{
    if (providerID() == agentID)
        return;
    if (auto provider = m_port.makeProvider())
        runModels(this, std::move(provider), providerID());
}

QCoro::Task<void> AISettingsController::runModels(QPointer<AISettingsController> self,
                                                  std::shared_ptr<const AIProvider> provider,
                                                  QString providerID)
{
    // A failing list leaves the list as it was; nothing is shown.
    const QStringList models =
        (co_await outcomeOf(provider->listModels())).answer.value_or(QStringList());
    // A list for a provider chosen before the current one is dropped.
    if (!self || models.isEmpty() || providerID != self->providerID() || models == self->m_models)
        co_return;
    self->m_models = models;
    emit self->changed();
}

QString AISettingsController::signInCaption() const
{
    if (m_signIn)
        return QStringLiteral("Sign in to ChatGPT in your browser…");
    return QStringLiteral(
        "Opens your browser; analyses then use your ChatGPT plan – no API key or credits needed.");
}

void AISettingsController::disappear()
{
    cancelSignIn();
}

void AISettingsController::signIn()
{
    if (m_chatgptBusy)
        return;
    m_chatgptBusy = true;
    m_chatgptError.reset();
    m_signIn = CancellationToken();
    emit changed();
    runSignIn(this, *m_signIn);
}

void AISettingsController::cancelSignIn()
{
    if (dropSignIn())
        emit changed();
}

bool AISettingsController::dropSignIn()
{
    if (!m_signIn)
        return false;
    std::exchange(m_signIn, std::nullopt)->cancel();
    m_chatgptBusy = false;
    return true;
}

QCoro::Task<void> AISettingsController::runSignIn(QPointer<AISettingsController> self,
                                                  CancellationToken cancellation)
{
    const auto [tokens, failure] = co_await outcomeOf(self->m_port.signInChatGPT(cancellation));
    if (!self)
        co_return;
    if (cancellation.isCancelled()) {
        // The page is signed out again already. Only tokens the browser
        // brought before the cancel still count: they are stored, and a
        // sign-in started since is not needed.
        if (tokens) {
            self->cancelSignIn();
            self->m_chatgptStatus = signedInText(tokens->email);
            emit self->changed();
            self->m_port.resumeWaitingAnalyses();
        }
        co_return;
    }
    self->m_signIn.reset();
    if (tokens) {
        self->m_chatgptStatus = signedInText(tokens->email);
        emit self->changed();
        self->m_port.resumeWaitingAnalyses();
        if (auto provider = self->m_port.makeProvider())
            co_await runModels(self, provider, self->providerID());
    } else if (!failure.isEmpty()) {
        self->m_chatgptError = self->m_port.redacted(failure);
    }
    if (self) {
        self->m_chatgptBusy = false;
        emit self->changed();
    }
}

void AISettingsController::signOut()
{
    m_port.saveKey(KeychainStore::Key::chatgptTokens, QString());
    m_chatgptStatus.reset();
    emit changed();
}

} // namespace tollix
