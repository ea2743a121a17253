#include "storage/AppSettings.h"

using namespace Qt::StringLiterals;

namespace tollix {

// Every setter: a different value notifies, an equal one does not; both are
// written (unless loading), so an assignment always reaches the database.
template<class T, class Signal>
void AppSettings::assign(T &field, const T &value, const QString &key, Signal changed)
{
    const bool differs = !(field == value);
    field = value;
    store(key, field);
    if (differs)
        emit(this->*changed)();
}

void AppSettings::setBufferMinutes(qint64 value)
{
    assign(m_bufferMinutes, value, u"bufferMinutes"_s, &AppSettings::bufferMinutesChanged);
}

void AppSettings::setPostRollSeconds(double value)
{
    assign(m_postRollSeconds, value, u"postRollSeconds"_s, &AppSettings::postRollSecondsChanged);
}

void AppSettings::setFramesPerSecond(qint64 value)
{
    assign(m_framesPerSecond, value, u"framesPerSecond"_s, &AppSettings::framesPerSecondChanged);
}

void AppSettings::setMaxDimension(qint64 value)
{
    assign(m_maxDimension, value, u"maxDimension"_s, &AppSettings::maxDimensionChanged);
}

void AppSettings::setSegmentSeconds(double value)
{
    assign(m_segmentSeconds, value, u"segmentSeconds"_s, &AppSettings::segmentSecondsChanged);
}

void AppSettings::setExcludeTollixFromCapture(bool value)
{
    assign(m_excludeTollixFromCapture, value, u"excludeTollixFromCapture"_s,
           &AppSettings::excludeTollixFromCaptureChanged);
}

void AppSettings::setHotKey(const HotKeyCombo &value)
{
    assign(m_hotKey, value, u"hotKey"_s, &AppSettings::hotKeyChanged);
}

void AppSettings::setToolWheelHotKey(const HotKeyCombo &value)
{
    assign(m_toolWheelHotKey, value, u"toolWheelHotKey"_s, &AppSettings::toolWheelHotKeyChanged);
}

void AppSettings::setToolWheelStyle(ToolWheelStyle value)
{
    assign(m_toolWheelStyle, value, u"toolWheelStyle"_s, &AppSettings::toolWheelStyleChanged);
}

void AppSettings::setPlayCaptureSound(bool value)
{
    assign(m_playCaptureSound, value, u"playCaptureSound"_s, &AppSettings::playCaptureSoundChanged);
}

void AppSettings::setToastPosition(ToastPosition value)
{
    assign(m_toastPosition, value, u"toastPosition"_s, &AppSettings::toastPositionChanged);
}

void AppSettings::setLogMouse(bool value)
{
    assign(m_logMouse, value, u"logMouse"_s, &AppSettings::logMouseChanged);
}

void AppSettings::setKeystrokeLogging(KeystrokeLoggingMode value)
{
    assign(m_keystrokeLogging, value, u"keystrokeLogging"_s, &AppSettings::keystrokeLoggingChanged);
}

void AppSettings::setAccessibilityEnrichment(bool value)
{
    assign(m_accessibilityEnrichment, value, u"accessibilityEnrichment"_s,
           &AppSettings::accessibilityEnrichmentChanged);
}

void AppSettings::setLogWindowFocus(bool value)
{
    assign(m_logWindowFocus, value, u"logWindowFocus"_s, &AppSettings::logWindowFocusChanged);
}

void AppSettings::setNarrateSessions(bool value)
{
    assign(m_narrateSessions, value, u"narrateSessions"_s, &AppSettings::narrateSessionsChanged);
}

void AppSettings::setHandsFreeCapture(bool value)
{
    assign(m_handsFreeCapture, value, u"handsFreeCapture"_s, &AppSettings::handsFreeCaptureChanged);
}

void AppSettings::setHandsFreeRequireActionable(bool value)
{
    assign(m_handsFreeRequireActionable, value, u"handsFreeRequireActionable"_s,
           &AppSettings::handsFreeRequireActionableChanged);
}

void AppSettings::setHandsFreePauseSeconds(double value)
{
    assign(m_handsFreePauseSeconds, value, u"handsFreePauseSeconds"_s,
           &AppSettings::handsFreePauseSecondsChanged);
}

void AppSettings::setBrowserBridgeEnabled(bool value)
{
    assign(m_browserBridgeEnabled, value, u"browserBridgeEnabled"_s,
           &AppSettings::browserBridgeEnabledChanged);
}

void AppSettings::setAutoMarkOnBrowserError(bool value)
{
    assign(m_autoMarkOnBrowserError, value, u"autoMarkOnBrowserError"_s,
           &AppSettings::autoMarkOnBrowserErrorChanged);
}

void AppSettings::setAutoMarkCooldownSeconds(double value)
{
    assign(m_autoMarkCooldownSeconds, value, u"autoMarkCooldownSeconds"_s,
           &AppSettings::autoMarkCooldownSecondsChanged);
}

void AppSettings::setMutedErrors(const MutedErrors &value)
{
    assign(m_mutedErrors, value, u"mutedErrors"_s, &AppSettings::mutedErrorsChanged);
}

void AppSettings::setAttachErrorsIndividually(bool value)
{
    assign(m_attachErrorsIndividually, value, u"attachErrorsIndividually"_s,
           &AppSettings::attachErrorsIndividuallyChanged);
}

void AppSettings::setExcludedSites(const QStringList &value)
{
    assign(m_excludedSites, value, u"excludedSites"_s, &AppSettings::excludedSitesChanged);
    publishExcludedSites();
}

void AppSettings::setDictationVocabulary(const QStringList &value)
{
    assign(m_dictationVocabulary, value, u"dictationVocabulary"_s,
           &AppSettings::dictationVocabularyChanged);
}

void AppSettings::setIssueTrackerDefaults(const IssueTrackerDefaults &value)
{
    assign(m_issueTrackerDefaults, value, u"issueTrackerDefaults"_s,
           &AppSettings::issueTrackerDefaultsChanged);
}

void AppSettings::setAiProviderID(const QString &value)
{
    const QString modelNameBefore = activeModelName();
    assign(m_aiProviderID, value, u"aiProviderID"_s, &AppSettings::aiProviderIDChanged);
    emitActiveModelNameIfChanged(modelNameBefore);
}

void AppSettings::setOpenAIModel(const QString &value)
{
    const QString modelNameBefore = activeModelName();
    assign(m_openAIModel, value, u"openAIModel"_s, &AppSettings::openAIModelChanged);
    emitActiveModelNameIfChanged(modelNameBefore);
}

void AppSettings::setOpenAIBaseURL(const QString &value)
{
    assign(m_openAIBaseURL, value, u"openAIBaseURL"_s, &AppSettings::openAIBaseURLChanged);
}

void AppSettings::setOpenAIReasoningEffort(const QString &value)
{
    assign(m_openAIReasoningEffort, value, u"openAIReasoningEffort"_s,
           &AppSettings::openAIReasoningEffortChanged);
}

void AppSettings::setChatgptModel(const QString &value)
{
    const QString modelNameBefore = activeModelName();
    assign(m_chatgptModel, value, u"chatgptModel"_s, &AppSettings::chatgptModelChanged);
    emitActiveModelNameIfChanged(modelNameBefore);
}

void AppSettings::setGeminiModel(const QString &value)
{
    const QString modelNameBefore = activeModelName();
    assign(m_geminiModel, value, u"geminiModel"_s, &AppSettings::geminiModelChanged);
    emitActiveModelNameIfChanged(modelNameBefore);
}

void AppSettings::setMaxFrames(qint64 value)
{
    assign(m_maxFrames, value, u"maxFrames"_s, &AppSettings::maxFramesChanged);
}

void AppSettings::setFrameMaxWidth(qint64 value)
{
    assign(m_frameMaxWidth, value, u"frameMaxWidth"_s, &AppSettings::frameMaxWidthChanged);
}

void AppSettings::setFrameDetail(FrameDetail value)
{
    assign(m_frameDetail, value, u"frameDetail"_s, &AppSettings::frameDetailChanged);
}

void AppSettings::setAutoAnalyze(bool value)
{
    assign(m_autoAnalyze, value, u"autoAnalyze"_s, &AppSettings::autoAnalyzeChanged);
}

void AppSettings::setIncludeEventTimelineInPrompt(bool value)
{
    assign(m_includeEventTimelineInPrompt, value, u"includeEventTimelineInPrompt"_s,
           &AppSettings::includeEventTimelineInPromptChanged);
}

void AppSettings::setGithubRepository(const QString &value)
{
    assign(m_githubRepository, value, u"githubRepository"_s, &AppSettings::githubRepositoryChanged);
}

void AppSettings::setGithubLabels(const QString &value)
{
    assign(m_githubLabels, value, u"githubLabels"_s, &AppSettings::githubLabelsChanged);
}

void AppSettings::setGithubAutoCreate(bool value)
{
    assign(m_githubAutoCreate, value, u"githubAutoCreate"_s, &AppSettings::githubAutoCreateChanged);
}

void AppSettings::setGithubAPIBase(const QString &value)
{
    assign(m_githubAPIBase, value, u"githubAPIBase"_s, &AppSettings::githubAPIBaseChanged);
}

void AppSettings::setAmpCLIPath(const QString &value)
{
    assign(m_ampCLIPath, value, u"ampCLIPath"_s, &AppSettings::ampCLIPathChanged);
}

void AppSettings::setMcpEnabled(bool value)
{
    assign(m_mcpEnabled, value, u"mcpEnabled"_s, &AppSettings::mcpEnabledChanged);
}

void AppSettings::setMcpPort(qint64 value)
{
    assign(m_mcpPort, value, u"mcpPort"_s, &AppSettings::mcpPortChanged);
}

void AppSettings::setShowNotchReview(bool value)
{
    assign(m_showNotchReview, value, u"showNotchReview"_s, &AppSettings::showNotchReviewChanged);
}

void AppSettings::setReceiveDevelopmentBuilds(bool value)
{
    assign(m_receiveDevelopmentBuilds, value, u"receiveDevelopmentBuilds"_s,
           &AppSettings::receiveDevelopmentBuildsChanged);
}

void AppSettings::setAnalysisAgentID(const QString &value)
{
    assign(m_analysisAgentID, value, u"analysisAgentID"_s, &AppSettings::analysisAgentIDChanged);
}

void AppSettings::setAnalysisAgentPath(const QString &value)
{
    assign(m_analysisAgentPath, value, u"analysisAgentPath"_s,
           &AppSettings::analysisAgentPathChanged);
}

void AppSettings::setAnalysisAgentModel(const QString &value)
{
    assign(m_analysisAgentModel, value, u"analysisAgentModel"_s,
           &AppSettings::analysisAgentModelChanged);
}

void AppSettings::setDictationMicrophoneUID(const QString &value)
{
    assign(m_dictationMicrophoneUID, value, u"dictationMicrophoneUID"_s,
           &AppSettings::dictationMicrophoneUIDChanged);
    // The chosen microphone is also the last audio source, while loading too.
    if (!value.isEmpty())
        setLastAudioSourceUID(value);
}

void AppSettings::setLastAudioSourceUID(const QString &value)
{
    assign(m_lastAudioSourceUID, value, u"lastAudioSourceUID"_s,
           &AppSettings::lastAudioSourceUIDChanged);
}

void AppSettings::setHasCompletedOnboarding(bool value)
{
    assign(m_hasCompletedOnboarding, value, u"hasCompletedOnboarding"_s,
           &AppSettings::hasCompletedOnboardingChanged);
}

void AppSettings::setOnboardingAtPermissions(bool value)
{
    assign(m_onboardingAtPermissions, value, u"onboardingAtPermissions"_s,
           &AppSettings::onboardingAtPermissionsChanged);
}

void AppSettings::setLastSourceKey(const QString &value)
{
    assign(m_lastSourceKey, value, u"lastSourceKey"_s, &AppSettings::lastSourceKeyChanged);
}

void AppSettings::setActiveProjectID(const QString &value)
{
    assign(m_activeProjectID, value, u"activeProjectID"_s, &AppSettings::activeProjectIDChanged);
}

void AppSettings::setLeaderKey(const QString &value)
{
    assign(m_leaderKey, value, u"leaderKey"_s, &AppSettings::leaderKeyChanged);
}

} // namespace tollix
