#include "storage/AppSettings.h"

#include "model/JsonCoding.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

using namespace Qt::StringLiterals;

namespace tollix {

AppSettings &AppSettings::shared()
{
    // Never destroyed: views and services may still read it while the
    // process winds down.
    static AppSettings *const instance = [] {
        auto *settings = new AppSettings(platform::UserDefaults::standard());
        if (auto *application = QCoreApplication::instance())
            settings->moveToThread(application->thread());
        return settings;
    }();
    return *instance;
}

AppSettings::AppSettings(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    load();
    setLoading(false);
}

void AppSettings::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void AppSettings::store(const QString &key, qint64 value)
{
    if (m_loading)
        return;
    m_defaults.setInteger(key, value);
    reportWriteFailure();
}

void AppSettings::store(const QString &key, double value)
{
    if (m_loading)
        return;
    m_defaults.setFraction(key, value);
    reportWriteFailure();
}

void AppSettings::store(const QString &key, bool value)
{
    if (m_loading)
        return;
    m_defaults.setBoolean(key, value);
    reportWriteFailure();
}

void AppSettings::store(const QString &key, const QString &value)
{
    if (m_loading)
        return;
    m_defaults.setText(key, value);
    reportWriteFailure();
}

void AppSettings::store(const QString &key, ToolWheelStyle value)
{
    store(key, toText(value));
}

void AppSettings::store(const QString &key, ToastPosition value)
{
    store(key, toText(value));
}

void AppSettings::store(const QString &key, KeystrokeLoggingMode value)
{
    store(key, toText(value));
}

void AppSettings::store(const QString &key, FrameDetail value)
{
    store(key, toText(value));
}

void AppSettings::store(const QString &key, const HotKeyCombo &value)
{
    storeJSON(key, json::encodeCompact(value.toJson()));
}

void AppSettings::store(const QString &key, const MutedErrors &value)
{
    storeJSON(key, json::encodeCompact(value.toJson()));
}

void AppSettings::store(const QString &key, const QStringList &value)
{
    storeJSON(key, json::encodeCompact(json::encodeStrings(value)));
}

void AppSettings::store(const QString &key, const QList<double> &value)
{
    QJsonArray numbers;
    for (double number : value)
        numbers.append(number);
    storeJSON(key, json::encodeCompact(numbers));
}

void AppSettings::store(const QString &key, const IssueTrackerDefaults &value)
{
    QJsonObject object;
    for (auto entry = value.constBegin(); entry != value.constEnd(); ++entry)
        object.insert(entry.key(), entry.value().toJson());
    storeJSON(key, json::encodeCompact(object));
}

void AppSettings::store(const QString &key, const ScreenShareTokens &value)
{
    QJsonObject object;
    for (auto entry = value.constBegin(); entry != value.constEnd(); ++entry)
        object.insert(entry.key(), entry.value());
    storeJSON(key, json::encodeCompact(object));
}

void AppSettings::storeJSON(const QString &key, const QByteArray &json)
{
    if (m_loading)
        return;
    m_defaults.setData(key, json);
    reportWriteFailure();
}

void AppSettings::reportWriteFailure()
{
    if (const std::optional<QString> &error = m_defaults.writeError())
        emit writeFailed(*error);
}

void AppSettings::changeMutedErrors(const std::function<void(MutedErrors &)> &change)
{
    change(m_mutedErrors);
    store(u"mutedErrors"_s, m_mutedErrors);
    emit mutedErrorsChanged();
}

void AppSettings::changeExcludedSites(const std::function<void(QStringList &)> &change)
{
    change(m_excludedSites);
    publishExcludedSites();
    store(u"excludedSites"_s, m_excludedSites);
    emit excludedSitesChanged();
}

void AppSettings::changeIssueTrackerDefaults(
    const std::function<void(IssueTrackerDefaults &)> &change)
{
    change(m_issueTrackerDefaults);
    store(u"issueTrackerDefaults"_s, m_issueTrackerDefaults);
    emit issueTrackerDefaultsChanged();
}

QString AppSettings::screenShareToken(const QString &projectID) const
{
    return m_screenShareTokens.value(projectID);
}

void AppSettings::setScreenShareToken(const QString &projectID, const QString &token)
{
    ScreenShareTokens tokens = m_screenShareTokens;
    if (token.isEmpty())
        tokens.remove(projectID);
    else
        tokens.insert(projectID, token);
    setScreenShareTokens(tokens);
}

std::optional<QString> AppSettings::damagedFileKeptAt() const
{
    return m_defaults.damagedFileKeptAt();
}

QStringList AppSettings::excludedSitesSnapshot() const
{
    const std::lock_guard lock(m_excludedSitesMutex);
    return m_excludedSitesSnapshot;
}

void AppSettings::publishExcludedSites()
{
    const std::lock_guard lock(m_excludedSitesMutex);
    m_excludedSitesSnapshot = m_excludedSites;
}

void AppSettings::followMicrophone()
{
    // The chosen microphone is also the last audio source, while loading too.
    if (!m_dictationMicrophoneUID.isEmpty())
        setLastAudioSourceUID(m_dictationMicrophoneUID);
}

QString AppSettings::activeModelName() const
{
    if (m_aiProviderID == u"gemini")
        return m_geminiModel;
    if (m_aiProviderID == u"chatgpt")
        return m_chatgptModel;
    return m_openAIModel;
}

void AppSettings::emitActiveModelNameIfChanged(const QString &before)
{
    if (activeModelName() != before)
        emit activeModelNameChanged();
}

} // namespace tollix
