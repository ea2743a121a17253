#include "storage/AppSettings.h"

#include "model/JsonCoding.h"
#include "platform/defaults/UserDefaults.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tollix {

namespace {

template<class T> struct Bounds
{
    T lower;
    T upper;
};

template<class T> using Setter = void (AppSettings::*)(T);
template<class T> using RefSetter = void (AppSettings::*)(const T &);

qint64 clamp(qint64 value, Bounds<qint64> bounds)
{
    value = std::max(value, bounds.lower);
    return std::min(value, bounds.upper);
}

double clamp(double value, Bounds<double> bounds)
{
    if (std::isnan(value) || value < bounds.lower)
        value = bounds.lower;
    return std::min(value, bounds.upper);
}

// Each reader leaves the built-in default in place when the stored value is
// absent, of another kind or unreadable.
class Loader
{
public:
    Loader(AppSettings &settings, const platform::UserDefaults &defaults)
        : m_settings(settings), m_defaults(defaults)
    {}

    void integer(const QString &key, Setter<qint64> set,
                 std::optional<Bounds<qint64>> bounds = std::nullopt)
    {
        if (auto value = m_defaults.integer(key))
            (m_settings.*set)(bounds ? clamp(*value, *bounds) : *value);
    }

    void fraction(const QString &key, Setter<double> set,
                  std::optional<Bounds<double>> bounds = std::nullopt)
    {
        if (auto value = m_defaults.fraction(key))
            (m_settings.*set)(bounds ? clamp(*value, *bounds) : *value);
    }

    void boolean(const QString &key, Setter<bool> set)
    {
        if (auto value = m_defaults.boolean(key))
            (m_settings.*set)(*value);
    }

    void text(const QString &key, RefSetter<QString> set)
    {
        if (auto value = m_defaults.text(key))
            (m_settings.*set)(*value);
    }

    template<class E> void enumeration(const QString &key, Setter<E> set)
    {
        if (auto stored = m_defaults.text(key))
            if (auto value = fromText<E>(*stored))
                (m_settings.*set)(*value);
    }

    template<class T, class Decode> void json(const QString &key, RefSetter<T> set, Decode decode)
    {
        const auto data = m_defaults.data(key);
        if (!data)
            return;
        try {
            (m_settings.*set)(decode(json::parseDocument(*data)));
        } catch (const json::DecodeError &) {
        }
    }

private:
    AppSettings &m_settings;
    const platform::UserDefaults &m_defaults;
};

QStringList decodeStrings(const QJsonValue &value)
{
    return json::decodeList(value, json::decodeString);
}

IssueTrackerDefaults decodeTrackerDefaults(const QJsonValue &value)
{
    const QJsonObject object = json::decodeObject(value);
    IssueTrackerDefaults decoded;
    for (auto member = object.constBegin(); member != object.constEnd(); ++member)
        decoded.insert(member.key(), TrackerDefault::fromJson(member.value()));
    return decoded;
}

} // namespace

void AppSettings::load()
{
    using S = AppSettings;
    Loader read(*this, m_defaults);

    read.integer(u"bufferMinutes"_s, &S::setBufferMinutes, Bounds<qint64>{1, 5});
    read.fraction(u"postRollSeconds"_s, &S::setPostRollSeconds, Bounds<double>{0.0, 15.0});
    read.integer(u"framesPerSecond"_s, &S::setFramesPerSecond, Bounds<qint64>{1, 60});
    read.integer(u"maxDimension"_s, &S::setMaxDimension);
    read.fraction(u"segmentSeconds"_s, &S::setSegmentSeconds);
    read.boolean(u"excludeTollixFromCapture"_s, &S::setExcludeTollixFromCapture);

    read.json(u"hotKey"_s, &S::setHotKey, HotKeyCombo::fromJson);
    read.json(u"toolWheelHotKey"_s, &S::setToolWheelHotKey, HotKeyCombo::fromJson);
    read.enumeration(u"toolWheelStyle"_s, &S::setToolWheelStyle);
    read.boolean(u"playCaptureSound"_s, &S::setPlayCaptureSound);
    read.enumeration(u"toastPosition"_s, &S::setToastPosition);

    read.boolean(u"logMouse"_s, &S::setLogMouse);
    read.enumeration(u"keystrokeLogging"_s, &S::setKeystrokeLogging);
    read.boolean(u"accessibilityEnrichment"_s, &S::setAccessibilityEnrichment);
    read.boolean(u"logWindowFocus"_s, &S::setLogWindowFocus);

    read.text(u"aiProviderID"_s, &S::setAiProviderID);
    read.text(u"openAIModel"_s, &S::setOpenAIModel);
    read.text(u"openAIBaseURL"_s, &S::setOpenAIBaseURL);
    read.text(u"openAIReasoningEffort"_s, &S::setOpenAIReasoningEffort);
    read.text(u"chatgptModel"_s, &S::setChatgptModel);
    read.text(u"geminiModel"_s, &S::setGeminiModel);

    read.boolean(u"narrateSessions"_s, &S::setNarrateSessions);
    read.boolean(u"handsFreeCapture"_s, &S::setHandsFreeCapture);
    read.boolean(u"handsFreeRequireActionable"_s, &S::setHandsFreeRequireActionable);
    read.fraction(u"handsFreePauseSeconds"_s, &S::setHandsFreePauseSeconds,
                  Bounds<double>{1.5, 6.0});

    read.boolean(u"browserBridgeEnabled"_s, &S::setBrowserBridgeEnabled);
    read.boolean(u"autoMarkOnBrowserError"_s, &S::setAutoMarkOnBrowserError);
    read.fraction(u"autoMarkCooldownSeconds"_s, &S::setAutoMarkCooldownSeconds,
                  Bounds<double>{10.0, 120.0});
    read.json(u"mutedErrors"_s, &S::setMutedErrors, MutedErrors::fromJson);
    read.boolean(u"attachErrorsIndividually"_s, &S::setAttachErrorsIndividually);

    read.json(u"excludedSites"_s, &S::setExcludedSites, decodeStrings);
    read.json(u"dictationVocabulary"_s, &S::setDictationVocabulary, decodeStrings);
    read.json(u"issueTrackerDefaults"_s, &S::setIssueTrackerDefaults, decodeTrackerDefaults);

    read.integer(u"maxFrames"_s, &S::setMaxFrames);
    read.integer(u"frameMaxWidth"_s, &S::setFrameMaxWidth);
    read.enumeration(u"frameDetail"_s, &S::setFrameDetail);
    read.boolean(u"autoAnalyze"_s, &S::setAutoAnalyze);
    read.boolean(u"includeEventTimelineInPrompt"_s, &S::setIncludeEventTimelineInPrompt);

    read.text(u"githubRepository"_s, &S::setGithubRepository);
    read.text(u"githubLabels"_s, &S::setGithubLabels);
    read.boolean(u"githubAutoCreate"_s, &S::setGithubAutoCreate);
    read.text(u"ampCLIPath"_s, &S::setAmpCLIPath);
    read.text(u"githubAPIBase"_s, &S::setGithubAPIBase);

    read.boolean(u"mcpEnabled"_s, &S::setMcpEnabled);
    read.integer(u"mcpPort"_s, &S::setMcpPort, Bounds<qint64>{1024, 65535});
    read.boolean(u"showNotchReview"_s, &S::setShowNotchReview);
    read.boolean(u"receiveDevelopmentBuilds"_s, &S::setReceiveDevelopmentBuilds);

    read.text(u"analysisAgentID"_s, &S::setAnalysisAgentID);
    read.text(u"analysisAgentPath"_s, &S::setAnalysisAgentPath);
    read.text(u"analysisAgentModel"_s, &S::setAnalysisAgentModel);

    // Before lastAudioSourceUID, so that a stored last source wins over the
    // copy that the microphone makes.
    read.text(u"dictationMicrophoneUID"_s, &S::setDictationMicrophoneUID);
    read.text(u"lastAudioSourceUID"_s, &S::setLastAudioSourceUID);

    read.boolean(u"hasCompletedOnboarding"_s, &S::setHasCompletedOnboarding);
    read.boolean(u"onboardingAtPermissions"_s, &S::setOnboardingAtPermissions);
    read.text(u"lastSourceKey"_s, &S::setLastSourceKey);
    read.text(u"activeProjectID"_s, &S::setActiveProjectID);
    read.text(u"leaderKey"_s, &S::setLeaderKey);
}

} // namespace tollix
