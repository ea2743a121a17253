#pragma once

#include "model/FrameDetail.h"
#include "model/HotKeyCombo.h"
#include "model/KeystrokeLoggingMode.h"
#include "model/MutedErrors.h"
#include "model/ToastPosition.h"
#include "model/ToolWheelStyle.h"
#include "model/TrackerDefault.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace tollix {

namespace platform {
class UserDefaults;
}

// Default destinations of new issues, keyed by the tracker's stored
// identifier ("linear", "github", "gitlab", "jira").
using IssueTrackerDefaults = QMap<QString, TrackerDefault>;

// Every user preference, one property each, kept in the user-defaults
// database under a key that is the property's name.
//
// An assignment is written to the database at once, also when it repeats the
// current value; only a different value emits the property's change signal.
// While the constructor reads the stored values back (loading), nothing is
// written. A stored value that is absent, of another kind, not convertible
// without loss or not decodable leaves the built-in default for the run and
// stays in the database untouched; the few bounded numbers are clamped when
// read, never when assigned.
//
// Lives on the main thread, where every assignment happens. The browser
// bridge reads the excluded sites from its own thread through
// excludedSitesSnapshot().
class AppSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(
        qint64 bufferMinutes READ bufferMinutes WRITE setBufferMinutes NOTIFY bufferMinutesChanged)
    Q_PROPERTY(double postRollSeconds READ postRollSeconds WRITE setPostRollSeconds NOTIFY
                   postRollSecondsChanged)
    Q_PROPERTY(qint64 framesPerSecond READ framesPerSecond WRITE setFramesPerSecond NOTIFY
                   framesPerSecondChanged)
    Q_PROPERTY(
        qint64 maxDimension READ maxDimension WRITE setMaxDimension NOTIFY maxDimensionChanged)
    Q_PROPERTY(double segmentSeconds READ segmentSeconds WRITE setSegmentSeconds NOTIFY
                   segmentSecondsChanged)
    Q_PROPERTY(bool excludeTollixFromCapture READ excludeTollixFromCapture WRITE
                   setExcludeTollixFromCapture NOTIFY excludeTollixFromCaptureChanged)
    Q_PROPERTY(HotKeyCombo hotKey READ hotKey WRITE setHotKey NOTIFY hotKeyChanged)
    Q_PROPERTY(HotKeyCombo toolWheelHotKey READ toolWheelHotKey WRITE setToolWheelHotKey NOTIFY
                   toolWheelHotKeyChanged)
    Q_PROPERTY(ToolWheelStyle toolWheelStyle READ toolWheelStyle WRITE setToolWheelStyle NOTIFY
                   toolWheelStyleChanged)
    Q_PROPERTY(bool playCaptureSound READ playCaptureSound WRITE setPlayCaptureSound NOTIFY
                   playCaptureSoundChanged)
    Q_PROPERTY(ToastPosition toastPosition READ toastPosition WRITE setToastPosition NOTIFY
                   toastPositionChanged)
    Q_PROPERTY(bool logMouse READ logMouse WRITE setLogMouse NOTIFY logMouseChanged)
    Q_PROPERTY(KeystrokeLoggingMode keystrokeLogging READ keystrokeLogging WRITE setKeystrokeLogging
                   NOTIFY keystrokeLoggingChanged)
    Q_PROPERTY(bool accessibilityEnrichment READ accessibilityEnrichment WRITE
                   setAccessibilityEnrichment NOTIFY accessibilityEnrichmentChanged)
    Q_PROPERTY(bool logWindowFocus READ logWindowFocus WRITE setLogWindowFocus NOTIFY
                   logWindowFocusChanged)
    Q_PROPERTY(bool narrateSessions READ narrateSessions WRITE setNarrateSessions NOTIFY
                   narrateSessionsChanged)
    Q_PROPERTY(bool handsFreeCapture READ handsFreeCapture WRITE setHandsFreeCapture NOTIFY
                   handsFreeCaptureChanged)
    Q_PROPERTY(bool handsFreeRequireActionable READ handsFreeRequireActionable WRITE
                   setHandsFreeRequireActionable NOTIFY handsFreeRequireActionableChanged)
    Q_PROPERTY(double handsFreePauseSeconds READ handsFreePauseSeconds WRITE
                   setHandsFreePauseSeconds NOTIFY handsFreePauseSecondsChanged)
    Q_PROPERTY(bool browserBridgeEnabled READ browserBridgeEnabled WRITE setBrowserBridgeEnabled
                   NOTIFY browserBridgeEnabledChanged)
    Q_PROPERTY(bool autoMarkOnBrowserError READ autoMarkOnBrowserError WRITE
                   setAutoMarkOnBrowserError NOTIFY autoMarkOnBrowserErrorChanged)
    Q_PROPERTY(double autoMarkCooldownSeconds READ autoMarkCooldownSeconds WRITE
                   setAutoMarkCooldownSeconds NOTIFY autoMarkCooldownSecondsChanged)
    Q_PROPERTY(
        MutedErrors mutedErrors READ mutedErrors WRITE setMutedErrors NOTIFY mutedErrorsChanged)
    Q_PROPERTY(bool attachErrorsIndividually READ attachErrorsIndividually WRITE
                   setAttachErrorsIndividually NOTIFY attachErrorsIndividuallyChanged)
    Q_PROPERTY(QStringList excludedSites READ excludedSites WRITE setExcludedSites NOTIFY
                   excludedSitesChanged)
    Q_PROPERTY(QStringList dictationVocabulary READ dictationVocabulary WRITE setDictationVocabulary
                   NOTIFY dictationVocabularyChanged)
    Q_PROPERTY(IssueTrackerDefaults issueTrackerDefaults READ issueTrackerDefaults WRITE
                   setIssueTrackerDefaults NOTIFY issueTrackerDefaultsChanged)
    Q_PROPERTY(
        QString aiProviderID READ aiProviderID WRITE setAiProviderID NOTIFY aiProviderIDChanged)
    Q_PROPERTY(QString openAIModel READ openAIModel WRITE setOpenAIModel NOTIFY openAIModelChanged)
    Q_PROPERTY(
        QString openAIBaseURL READ openAIBaseURL WRITE setOpenAIBaseURL NOTIFY openAIBaseURLChanged)
    Q_PROPERTY(QString openAIReasoningEffort READ openAIReasoningEffort WRITE
                   setOpenAIReasoningEffort NOTIFY openAIReasoningEffortChanged)
    Q_PROPERTY(
        QString chatgptModel READ chatgptModel WRITE setChatgptModel NOTIFY chatgptModelChanged)
    Q_PROPERTY(QString geminiModel READ geminiModel WRITE setGeminiModel NOTIFY geminiModelChanged)
    Q_PROPERTY(qint64 maxFrames READ maxFrames WRITE setMaxFrames NOTIFY maxFramesChanged)
    Q_PROPERTY(
        qint64 frameMaxWidth READ frameMaxWidth WRITE setFrameMaxWidth NOTIFY frameMaxWidthChanged)
    Q_PROPERTY(
        FrameDetail frameDetail READ frameDetail WRITE setFrameDetail NOTIFY frameDetailChanged)
    Q_PROPERTY(bool autoAnalyze READ autoAnalyze WRITE setAutoAnalyze NOTIFY autoAnalyzeChanged)
    Q_PROPERTY(bool includeEventTimelineInPrompt READ includeEventTimelineInPrompt WRITE
                   setIncludeEventTimelineInPrompt NOTIFY includeEventTimelineInPromptChanged)
    Q_PROPERTY(QString githubRepository READ githubRepository WRITE setGithubRepository NOTIFY
                   githubRepositoryChanged)
    Q_PROPERTY(
        QString githubLabels READ githubLabels WRITE setGithubLabels NOTIFY githubLabelsChanged)
    Q_PROPERTY(bool githubAutoCreate READ githubAutoCreate WRITE setGithubAutoCreate NOTIFY
                   githubAutoCreateChanged)
    Q_PROPERTY(
        QString githubAPIBase READ githubAPIBase WRITE setGithubAPIBase NOTIFY githubAPIBaseChanged)
    Q_PROPERTY(QString ampCLIPath READ ampCLIPath WRITE setAmpCLIPath NOTIFY ampCLIPathChanged)
    Q_PROPERTY(bool mcpEnabled READ mcpEnabled WRITE setMcpEnabled NOTIFY mcpEnabledChanged)
    Q_PROPERTY(qint64 mcpPort READ mcpPort WRITE setMcpPort NOTIFY mcpPortChanged)
    Q_PROPERTY(bool showNotchReview READ showNotchReview WRITE setShowNotchReview NOTIFY
                   showNotchReviewChanged)
    Q_PROPERTY(bool receiveDevelopmentBuilds READ receiveDevelopmentBuilds WRITE
                   setReceiveDevelopmentBuilds NOTIFY receiveDevelopmentBuildsChanged)
    Q_PROPERTY(QString analysisAgentID READ analysisAgentID WRITE setAnalysisAgentID NOTIFY
                   analysisAgentIDChanged)
    Q_PROPERTY(QString analysisAgentPath READ analysisAgentPath WRITE setAnalysisAgentPath NOTIFY
                   analysisAgentPathChanged)
    Q_PROPERTY(QString analysisAgentModel READ analysisAgentModel WRITE setAnalysisAgentModel NOTIFY
                   analysisAgentModelChanged)
    Q_PROPERTY(QString dictationMicrophoneUID READ dictationMicrophoneUID WRITE
                   setDictationMicrophoneUID NOTIFY dictationMicrophoneUIDChanged)
    Q_PROPERTY(QString lastAudioSourceUID READ lastAudioSourceUID WRITE setLastAudioSourceUID NOTIFY
                   lastAudioSourceUIDChanged)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding WRITE
                   setHasCompletedOnboarding NOTIFY hasCompletedOnboardingChanged)
    Q_PROPERTY(bool onboardingAtPermissions READ onboardingAtPermissions WRITE
                   setOnboardingAtPermissions NOTIFY onboardingAtPermissionsChanged)
    Q_PROPERTY(
        QString lastSourceKey READ lastSourceKey WRITE setLastSourceKey NOTIFY lastSourceKeyChanged)
    Q_PROPERTY(QString activeProjectID READ activeProjectID WRITE setActiveProjectID NOTIFY
                   activeProjectIDChanged)
    Q_PROPERTY(QString leaderKey READ leaderKey WRITE setLeaderKey NOTIFY leaderKeyChanged)
    Q_PROPERTY(QString activeModelName READ activeModelName NOTIFY activeModelNameChanged)

public:
    // The process-wide instance over the standard defaults database, made on
    // first use (once, whichever thread asks first) and never destroyed.
    static AppSettings &shared();

    // Reads every setting back from defaults, which must outlive the object.
    // Writes nothing.
    explicit AppSettings(platform::UserDefaults &defaults, QObject *parent = nullptr);

    bool loading() const { return m_loading; }

    qint64 bufferMinutes() const { return m_bufferMinutes; }
    double postRollSeconds() const { return m_postRollSeconds; }
    qint64 framesPerSecond() const { return m_framesPerSecond; }
    qint64 maxDimension() const { return m_maxDimension; }
    double segmentSeconds() const { return m_segmentSeconds; }
    bool excludeTollixFromCapture() const { return m_excludeTollixFromCapture; }
    const HotKeyCombo &hotKey() const { return m_hotKey; }
    const HotKeyCombo &toolWheelHotKey() const { return m_toolWheelHotKey; }
    ToolWheelStyle toolWheelStyle() const { return m_toolWheelStyle; }
    bool playCaptureSound() const { return m_playCaptureSound; }
    ToastPosition toastPosition() const { return m_toastPosition; }
    bool logMouse() const { return m_logMouse; }
    KeystrokeLoggingMode keystrokeLogging() const { return m_keystrokeLogging; }
    bool accessibilityEnrichment() const { return m_accessibilityEnrichment; }
    bool logWindowFocus() const { return m_logWindowFocus; }
    bool narrateSessions() const { return m_narrateSessions; }
    bool handsFreeCapture() const { return m_handsFreeCapture; }
    bool handsFreeRequireActionable() const { return m_handsFreeRequireActionable; }
    double handsFreePauseSeconds() const { return m_handsFreePauseSeconds; }
    bool browserBridgeEnabled() const { return m_browserBridgeEnabled; }
    bool autoMarkOnBrowserError() const { return m_autoMarkOnBrowserError; }
    double autoMarkCooldownSeconds() const { return m_autoMarkCooldownSeconds; }
    const MutedErrors &mutedErrors() const { return m_mutedErrors; }
    bool attachErrorsIndividually() const { return m_attachErrorsIndividually; }
    const QStringList &excludedSites() const { return m_excludedSites; }
    const QStringList &dictationVocabulary() const { return m_dictationVocabulary; }
    const IssueTrackerDefaults &issueTrackerDefaults() const { return m_issueTrackerDefaults; }
    const QString &aiProviderID() const { return m_aiProviderID; }
    const QString &openAIModel() const { return m_openAIModel; }
    const QString &openAIBaseURL() const { return m_openAIBaseURL; }
    const QString &openAIReasoningEffort() const { return m_openAIReasoningEffort; }
    const QString &chatgptModel() const { return m_chatgptModel; }
    const QString &geminiModel() const { return m_geminiModel; }
    qint64 maxFrames() const { return m_maxFrames; }
    qint64 frameMaxWidth() const { return m_frameMaxWidth; }
    FrameDetail frameDetail() const { return m_frameDetail; }
    bool autoAnalyze() const { return m_autoAnalyze; }
    bool includeEventTimelineInPrompt() const { return m_includeEventTimelineInPrompt; }
    const QString &githubRepository() const { return m_githubRepository; }
    const QString &githubLabels() const { return m_githubLabels; }
    bool githubAutoCreate() const { return m_githubAutoCreate; }
    const QString &githubAPIBase() const { return m_githubAPIBase; }
    const QString &ampCLIPath() const { return m_ampCLIPath; }
    bool mcpEnabled() const { return m_mcpEnabled; }
    qint64 mcpPort() const { return m_mcpPort; }
    bool showNotchReview() const { return m_showNotchReview; }
    bool receiveDevelopmentBuilds() const { return m_receiveDevelopmentBuilds; }
    const QString &analysisAgentID() const { return m_analysisAgentID; }
    const QString &analysisAgentPath() const { return m_analysisAgentPath; }
    const QString &analysisAgentModel() const { return m_analysisAgentModel; }
    const QString &dictationMicrophoneUID() const { return m_dictationMicrophoneUID; }
    const QString &lastAudioSourceUID() const { return m_lastAudioSourceUID; }
    bool hasCompletedOnboarding() const { return m_hasCompletedOnboarding; }
    bool onboardingAtPermissions() const { return m_onboardingAtPermissions; }
    const QString &lastSourceKey() const { return m_lastSourceKey; }
    const QString &activeProjectID() const { return m_activeProjectID; }
    const QString &leaderKey() const { return m_leaderKey; }

    void setBufferMinutes(qint64 value);
    void setPostRollSeconds(double value);
    void setFramesPerSecond(qint64 value);
    void setMaxDimension(qint64 value);
    void setSegmentSeconds(double value);
    void setExcludeTollixFromCapture(bool value);
    void setHotKey(const HotKeyCombo &value);
    void setToolWheelHotKey(const HotKeyCombo &value);
    void setToolWheelStyle(ToolWheelStyle value);
    void setPlayCaptureSound(bool value);
    void setToastPosition(ToastPosition value);
    void setLogMouse(bool value);
    void setKeystrokeLogging(KeystrokeLoggingMode value);
    void setAccessibilityEnrichment(bool value);
    void setLogWindowFocus(bool value);
    void setNarrateSessions(bool value);
    void setHandsFreeCapture(bool value);
    void setHandsFreeRequireActionable(bool value);
    void setHandsFreePauseSeconds(double value);
    void setBrowserBridgeEnabled(bool value);
    void setAutoMarkOnBrowserError(bool value);
    void setAutoMarkCooldownSeconds(double value);
    void setMutedErrors(const MutedErrors &value);
    void setAttachErrorsIndividually(bool value);
    void setExcludedSites(const QStringList &value);
    void setDictationVocabulary(const QStringList &value);
    void setIssueTrackerDefaults(const IssueTrackerDefaults &value);
    void setAiProviderID(const QString &value);
    void setOpenAIModel(const QString &value);
    void setOpenAIBaseURL(const QString &value);
    void setOpenAIReasoningEffort(const QString &value);
    void setChatgptModel(const QString &value);
    void setGeminiModel(const QString &value);
    void setMaxFrames(qint64 value);
    void setFrameMaxWidth(qint64 value);
    void setFrameDetail(FrameDetail value);
    void setAutoAnalyze(bool value);
    void setIncludeEventTimelineInPrompt(bool value);
    void setGithubRepository(const QString &value);
    void setGithubLabels(const QString &value);
    void setGithubAutoCreate(bool value);
    void setGithubAPIBase(const QString &value);
    void setAmpCLIPath(const QString &value);
    void setMcpEnabled(bool value);
    void setMcpPort(qint64 value);
    void setShowNotchReview(bool value);
    void setReceiveDevelopmentBuilds(bool value);
    void setAnalysisAgentID(const QString &value);
    void setAnalysisAgentPath(const QString &value);
    void setAnalysisAgentModel(const QString &value);
    void setDictationMicrophoneUID(const QString &value);
    void setLastAudioSourceUID(const QString &value);
    void setHasCompletedOnboarding(bool value);
    void setOnboardingAtPermissions(bool value);
    void setLastSourceKey(const QString &value);
    void setActiveProjectID(const QString &value);
    void setLeaderKey(const QString &value);

    // Changes a collection in place. Always notifies and writes the whole
    // value, even when the change leaves it as it was.
    void changeMutedErrors(const std::function<void(MutedErrors &)> &change);
    void changeExcludedSites(const std::function<void(QStringList &)> &change);
    void changeIssueTrackerDefaults(const std::function<void(IssueTrackerDefaults &)> &change);

    // A copy of excludedSites that any thread may take.
    QStringList excludedSitesSnapshot() const;

    // The model of the selected provider: geminiModel for "gemini",
    // chatgptModel for "chatgpt", openAIModel for any other provider.
    QString activeModelName() const;

signals:
    void loadingChanged();
    void bufferMinutesChanged();
    void postRollSecondsChanged();
    void framesPerSecondChanged();
    void maxDimensionChanged();
    void segmentSecondsChanged();
    void excludeTollixFromCaptureChanged();
    void hotKeyChanged();
    void toolWheelHotKeyChanged();
    void toolWheelStyleChanged();
    void playCaptureSoundChanged();
    void toastPositionChanged();
    void logMouseChanged();
    void keystrokeLoggingChanged();
    void accessibilityEnrichmentChanged();
    void logWindowFocusChanged();
    void narrateSessionsChanged();
    void handsFreeCaptureChanged();
    void handsFreeRequireActionableChanged();
    void handsFreePauseSecondsChanged();
    void browserBridgeEnabledChanged();
    void autoMarkOnBrowserErrorChanged();
    void autoMarkCooldownSecondsChanged();
    void mutedErrorsChanged();
    void attachErrorsIndividuallyChanged();
    void excludedSitesChanged();
    void dictationVocabularyChanged();
    void issueTrackerDefaultsChanged();
    void aiProviderIDChanged();
    void openAIModelChanged();
    void openAIBaseURLChanged();
    void openAIReasoningEffortChanged();
    void chatgptModelChanged();
    void geminiModelChanged();
    void maxFramesChanged();
    void frameMaxWidthChanged();
    void frameDetailChanged();
    void autoAnalyzeChanged();
    void includeEventTimelineInPromptChanged();
    void githubRepositoryChanged();
    void githubLabelsChanged();
    void githubAutoCreateChanged();
    void githubAPIBaseChanged();
    void ampCLIPathChanged();
    void mcpEnabledChanged();
    void mcpPortChanged();
    void showNotchReviewChanged();
    void receiveDevelopmentBuildsChanged();
    void analysisAgentIDChanged();
    void analysisAgentPathChanged();
    void analysisAgentModelChanged();
    void dictationMicrophoneUIDChanged();
    void lastAudioSourceUIDChanged();
    void hasCompletedOnboardingChanged();
    void onboardingAtPermissionsChanged();
    void lastSourceKeyChanged();
    void activeProjectIDChanged();
    void leaderKeyChanged();
    // Only when the name itself changes.
    void activeModelNameChanged();

private:
    template<class T, class Signal>
    void assign(T &field, const T &value, const QString &key, Signal changed);
    void setLoading(bool loading);
    void load();

    // The persisting step of each kind of value; nothing while loading.
    void store(const QString &key, qint64 value);
    void store(const QString &key, double value);
    void store(const QString &key, bool value);
    void store(const QString &key, const QString &value);
    void store(const QString &key, ToolWheelStyle value);
    void store(const QString &key, ToastPosition value);
    void store(const QString &key, KeystrokeLoggingMode value);
    void store(const QString &key, FrameDetail value);
    void store(const QString &key, const HotKeyCombo &value);
    void store(const QString &key, const MutedErrors &value);
    void store(const QString &key, const QStringList &value);
    void store(const QString &key, const IssueTrackerDefaults &value);
    void storeJSON(const QString &key, const QByteArray &json);

    void publishExcludedSites();
    void emitActiveModelNameIfChanged(const QString &before);

    platform::UserDefaults &m_defaults;
    bool m_loading = true;

    qint64 m_bufferMinutes = 5;
    double m_postRollSeconds = 5.0;
    qint64 m_framesPerSecond = 10;
    qint64 m_maxDimension = 1920;
    double m_segmentSeconds = 10.0;
    bool m_excludeTollixFromCapture = true;
    HotKeyCombo m_hotKey = HotKeyCombo::defaultCaptureHotKey();
    HotKeyCombo m_toolWheelHotKey = HotKeyCombo::defaultToolWheelHotKey();
    ToolWheelStyle m_toolWheelStyle = ToolWheelStyle::pie;
    bool m_playCaptureSound = true;
    ToastPosition m_toastPosition = ToastPosition::topCenter;
    bool m_logMouse = true;
    KeystrokeLoggingMode m_keystrokeLogging = KeystrokeLoggingMode::text;
    bool m_accessibilityEnrichment = true;
    bool m_logWindowFocus = true;
    bool m_narrateSessions = false;
    bool m_handsFreeCapture = true;
    bool m_handsFreeRequireActionable = false;
    double m_handsFreePauseSeconds = 3.5;
    bool m_browserBridgeEnabled = true;
    bool m_autoMarkOnBrowserError = false;
    double m_autoMarkCooldownSeconds = 30.0;
    MutedErrors m_mutedErrors;
    bool m_attachErrorsIndividually = true;
    QStringList m_excludedSites;
    QStringList m_dictationVocabulary;
    IssueTrackerDefaults m_issueTrackerDefaults;
    QString m_aiProviderID = QStringLiteral("agent");
    QString m_openAIModel = QStringLiteral("gpt-5");
    QString m_openAIBaseURL = QStringLiteral("https://api.openai.com/v1");
    QString m_openAIReasoningEffort = QStringLiteral("medium");
    QString m_chatgptModel = QStringLiteral("gpt-5.5");
    QString m_geminiModel = QStringLiteral("gemini-2.5-pro");
    qint64 m_maxFrames = 48;
    qint64 m_frameMaxWidth = 1280;
    FrameDetail m_frameDetail = FrameDetail::high;
    bool m_autoAnalyze = true;
    bool m_includeEventTimelineInPrompt = true;
    QString m_githubRepository;
    QString m_githubLabels = QStringLiteral("bug");
    bool m_githubAutoCreate = false;
    QString m_githubAPIBase = QStringLiteral("https://api.github.com");
    QString m_ampCLIPath;
    bool m_mcpEnabled = true;
    qint64 m_mcpPort = 8437;
    bool m_showNotchReview = true;
    bool m_receiveDevelopmentBuilds = false;
    QString m_analysisAgentID;
    QString m_analysisAgentPath;
    QString m_analysisAgentModel;
    QString m_dictationMicrophoneUID;
    QString m_lastAudioSourceUID;
    bool m_hasCompletedOnboarding = false;
    bool m_onboardingAtPermissions = false;
    QString m_lastSourceKey;
    QString m_activeProjectID;
    QString m_leaderKey;

    mutable std::mutex m_excludedSitesMutex;
    QStringList m_excludedSitesSnapshot;
};

} // namespace tollix
