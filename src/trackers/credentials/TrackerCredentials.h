#pragma once

#include "trackers/oauth/OAuthGrant.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tollix {

// The stored credential of one tracker whose client is built from a secret:
// a pasted token or an OAuth sign-in (signIn), plus the tracker's address
// where it has one. Each record type lives whole, as one compact JSON
// document, in the keyring item named by its keychainAccount(). Reading is
// strict: a required key missing or of another type makes the record
// unreadable, which callers treat as "not connected"; unknown keys are
// ignored.

struct LinearCredentials
{
    QString apiKey;
    std::optional<OAuthGrant> signIn;

    bool operator==(const LinearCredentials &) const = default;
    // Whether a client can be built from the record: a sign-in with an
    // access token, else a key that is not blank.
    bool canFile() const;
    static QString keychainAccount() { return QStringLiteral("tracker-linear"); }
    QJsonObject toJson() const;
    static std::optional<LinearCredentials> fromJson(const QJsonObject &object);
};

struct GitLabCredentials
{
    // As the user typed it; records made in code default to the cloud service.
    QString host = defaultHost();
    QString token;
    // A GitLab sign-in always belongs to the cloud service.
    std::optional<OAuthGrant> signIn;

    bool operator==(const GitLabCredentials &) const = default;
    // Whether a client can be built from the record: a sign-in with an
    // access token, else a token that is not blank.
    bool canFile() const;
    static QString defaultHost();
    static QString keychainAccount() { return QStringLiteral("tracker-gitlab"); }
    QJsonObject toJson() const;
    static std::optional<GitLabCredentials> fromJson(const QJsonObject &object);
};

struct JiraCredentials
{
    enum class Deployment { cloud, dataCenter };

    // As the user typed it, with or without scheme.
    QString siteURL;
    Deployment deployment = Deployment::cloud;
    // The Atlassian account a Cloud API token belongs to.
    std::optional<QString> email;
    // Used unless the record has both signIn and cloudID.
    QString token;
    std::optional<OAuthGrant> signIn;
    // The site chosen after a sign-in.
    std::optional<QString> cloudID;

    bool operator==(const JiraCredentials &) const = default;
    // Whether a client can be built from the record: a sign-in with an
    // access token and a chosen site, else a token that is not blank.
    bool canFile() const;
    static QString keychainAccount() { return QStringLiteral("tracker-jira"); }
    QJsonObject toJson() const;
    static std::optional<JiraCredentials> fromJson(const QJsonObject &object);
};

QString toText(JiraCredentials::Deployment deployment);

// The record as the keyring item holds it, and back; nothing when the data is
// not a readable record of that type.
template<class Record> QByteArray encodeCredentials(const Record &record);
template<class Record> std::optional<Record> decodeCredentials(const QByteArray &data);

} // namespace tollix
