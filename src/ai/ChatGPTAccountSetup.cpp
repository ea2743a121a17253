#include "ai/ChatGPTAccountSetup.h"

#include "platform/auth/OAuthAppsFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tollix {

namespace {

QString field(const QJsonObject &object, const char *key)
{
    return platform::oauthAppsField(object, key);
}

} // namespace

bool ChatGPTAccountSetup::isConfigured() const
{
    return !clientID.isEmpty() && !authorizeURL.isEmpty() && !tokenURL.isEmpty() &&
           !redirectURI.isEmpty() && !backendURL.isEmpty();
}

ChatGPTAccountSetup ChatGPTAccountSetup::fromJson(const QByteArray &json)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    return {field(object, "chatgptClientID"),    field(object, "chatgptAuthorizeURL"),
            field(object, "chatgptTokenURL"),    field(object, "chatgptRedirectURI"),
            field(object, "chatgptBackendURL"),  field(object, "chatgptOriginator"),
            field(object, "chatgptAccountClaim")};
}

const ChatGPTAccountSetup &ChatGPTAccountSetup::current()
{
    static const ChatGPTAccountSetup setup = [] {
        QFile file(platform::oauthAppsFilePath());
        return file.open(QIODevice::ReadOnly) ? fromJson(file.readAll()) : ChatGPTAccountSetup();
    }();
    return setup;
}

} // namespace tollix
