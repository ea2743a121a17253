#pragma once

#include "model/EnumText.h"
#include "platform/errors/Error.h"
#include "platform/secrets/SecretStore.h"

#include <QHashFunctions>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

// The application's own secrets (AI service keys, the ChatGPT sign-in tokens,
// the GitHub token), one keyring item each under the service
// "com.tollix.app" and the secret's account name. Secrets are never kept
// anywhere else. Holds no state besides the secret store it talks to, which
// is the user's Secret Service unless a test put another in its place.
class KeychainStore
{
public:
    enum class Key { openAIAPIKey, githubToken, chatgptTokens, geminiAPIKey };

    class KeychainError : public platform::Error<KeychainError>
    {
    public:
        // status: the keyring's status code; message: the system's message
        // for it, empty when it has none.
        KeychainError(qint32 status, QString message);

        qint32 status() const { return m_status; }
        const QString &message() const { return m_message; }
        QString description() const;

    private:
        qint32 m_status;
        QString m_message;
    };

    static const QString &service();
    // The application's earlier name; its items are only read and deleted.
    static const QString &formerService();
    static QString accountName(Key key);
    // "Tollix – " and the account name: given to an item when it is created.
    static QString label(Key key);

    // The secret, or nothing when no readable item exists under either
    // service. An item left under the former service is moved to the current
    // one on the way. Never throws; when the keyring could not answer, failure
    // (if given) receives the reason, which is also logged.
    [[nodiscard]] static std::optional<QString>
    read(Key key, std::optional<KeychainError> *failure = nullptr);
    // Creates or replaces the item. Throws KeychainError.
    static void save(const QString &text, Key key);
    // Deletes the item; reports nothing, also when there was none.
    static void remove(Key key);
    // The text of the item under that service: nothing when there is none,
    // when its value is not UTF-8, or when the keyring could not answer.
    [[nodiscard]] static std::optional<QString>
    readData(Key key, const QString &service, std::optional<KeychainError> *failure = nullptr);

    // Runs observer after every save or deletion of one of Tollix's keyring
    // items (the tracker credentials included), on the thread that wrote, also
    // when the keyring refused. Returns the handle to stop with.
    static quint64 observeWrites(std::function<void()> observer);
    static void stopObservingWrites(quint64 handle);
    // Tells the observers that an item was written; for writers that talk to
    // the secret store themselves.
    static void noteWritten();

    static std::shared_ptr<platform::SecretStore> secretStore();
    // Puts store in place of the user's Secret Service; nullptr puts the
    // Secret Service back.
    static void setSecretStore(std::shared_ptr<platform::SecretStore> store);

    KeychainStore() = delete;
};

// The stored texts of the keys, which are the items' account names.
inline constexpr EnumText<KeychainStore::Key, 4> keychainKeyText{
    std::array<std::pair<KeychainStore::Key, const char16_t *>, 4>{{
        {KeychainStore::Key::openAIAPIKey, u"openai-api-key"},
        {KeychainStore::Key::githubToken, u"github-token"},
        {KeychainStore::Key::chatgptTokens, u"chatgpt-oauth-tokens"},
        {KeychainStore::Key::geminiAPIKey, u"gemini-api-key"},
    }}};

inline QString toText(KeychainStore::Key key)
{
    return keychainKeyText.text(key);
}

template<> inline std::optional<KeychainStore::Key> fromText<KeychainStore::Key>(QStringView text)
{
    return keychainKeyText.value(text);
}

inline size_t qHash(KeychainStore::Key key, size_t seed = 0)
{
    return ::qHash(toText(key), seed);
}

} // namespace tollix
