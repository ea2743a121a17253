#include "storage/KeychainStore.h"

#include "model/AppLog.h"
#include "platform/secrets/SecretServiceStore.h"

#include <QStringDecoder>

#include <map>
#include <mutex>

namespace tollix {

namespace {

struct StoreSlot
{
    std::mutex mutex;
    std::shared_ptr<platform::SecretStore> store;
};

StoreSlot &storeSlot()
{
    static StoreSlot slot;
    return slot;
}

struct WriteObservers
{
    std::mutex mutex;
    quint64 nextHandle = 1;
    std::map<quint64, std::function<void()>> observers;
};

WriteObservers &writeObservers()
{
    static WriteObservers observers;
    return observers;
}

KeychainStore::KeychainError keychainError(const platform::SecretStoreError &error)
{
    return KeychainStore::KeychainError(error.status(), error.message());
}

// The bytes as text when they are valid UTF-8, kept exactly (a leading byte
// order mark included).
std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void removeItem(const QString &service, KeychainStore::Key key)
{
    const QString account = KeychainStore::accountName(key);
    try {
        KeychainStore::secretStore()->remove(service, account);
    } catch (const platform::SecretStoreError &error) {
        AppLog::app().error(QStringLiteral("Deleting Keychain item %1 of %2 failed: %3"),
                            logPublic(account), logPublic(service),
                            logPublic(keychainError(error).description()));
    }
    KeychainStore::noteWritten();
}

// Writes the text read under the former service under the current one, then
// deletes the former item. When the write fails the former item stays, so
// the secret is not lost; the next read tries again.
void moveFormerItem(const QString &text, KeychainStore::Key key)
{
    try {
        KeychainStore::save(text, key);
    } catch (const KeychainStore::KeychainError &) {
        return;
    }
    removeItem(KeychainStore::formerService(), key);
    AppLog::app().info(QStringLiteral("Migrated Keychain item %1 from the old Venlow service"),
                       logPublic(KeychainStore::accountName(key)));
}

} // namespace

KeychainStore::KeychainError::KeychainError(qint32 status, QString message)
    : m_status(status), m_message(std::move(message))
{}

QString KeychainStore::KeychainError::description() const
{
    const QString systemMessage =
        m_message.isEmpty() ? QStringLiteral("OSStatus %1").arg(m_status) : m_message;
    return QStringLiteral("Keychain error: ") + systemMessage;
}

const QString &KeychainStore::service()
{
    static const QString name = QString::fromLatin1(AppLog::subsystem);
    return name;
}

const QString &KeychainStore::formerService()
{
    static const QString name = QStringLiteral("com.venlow.app");
    return name;
}

QString KeychainStore::accountName(Key key)
{
    return toText(key);
}

QString KeychainStore::label(Key key)
{
    return QStringLiteral(u"Tollix \u2013 ") + accountName(key);
}

std::optional<QString> KeychainStore::read(Key key, std::optional<KeychainError> *failure)
{
    if (failure)
        failure->reset();
    std::optional<KeychainError> currentFailure;
    if (std::optional<QString> text = readData(key, service(), &currentFailure))
        return text;
    // A keyring that cannot answer for the current item is not asked for the
    // former one: moving it could replace a current item that is only locked.
    if (currentFailure) {
        if (failure)
            *failure = currentFailure;
        return std::nullopt;
    }

    std::optional<QString> formerText = readData(key, formerService(), failure);
    if (formerText)
        moveFormerItem(*formerText, key);
    return formerText;
}

void KeychainStore::save(const QString &text, Key key)
{
    try {
        secretStore()->save(service(), accountName(key), label(key), text.toUtf8());
        noteWritten();
    } catch (const platform::SecretStoreError &error) {
        noteWritten();
        const KeychainError failure = keychainError(error);
        AppLog::app().error(QStringLiteral("Saving Keychain item %1 failed: %2"),
                            logPublic(accountName(key)), logPublic(failure.description()));
        throw failure;
    }
}

void KeychainStore::remove(Key key)
{
    removeItem(service(), key);
}

std::optional<QString> KeychainStore::readData(Key key, const QString &service,
                                               std::optional<KeychainError> *failure)
{
    if (failure)
        failure->reset();
    std::optional<QByteArray> bytes;
    try {
        bytes = secretStore()->read(service, accountName(key));
    } catch (const platform::SecretStoreError &error) {
        const KeychainError readFailure = keychainError(error);
        AppLog::app().error(QStringLiteral("Reading Keychain item %1 of %2 failed: %3"),
                            logPublic(accountName(key)), logPublic(service),
                            logPublic(readFailure.description()));
        if (failure)
            *failure = readFailure;
        return std::nullopt;
    }
    if (!bytes)
        return std::nullopt;
    return decodeUtf8(*bytes);
}

quint64 KeychainStore::observeWrites(std::function<void()> observer)
{
    WriteObservers &all = writeObservers();
    std::lock_guard lock(all.mutex);
    const quint64 handle = all.nextHandle++;
    all.observers.emplace(handle, std::move(observer));
    return handle;
}

void KeychainStore::stopObservingWrites(quint64 handle)
{
    WriteObservers &all = writeObservers();
    std::lock_guard lock(all.mutex);
    all.observers.erase(handle);
}

void KeychainStore::noteWritten()
{
    // Held while the observers run, so one that stops observing is never
    // called afterwards; an observer only posts work and never writes.
    WriteObservers &all = writeObservers();
    std::lock_guard lock(all.mutex);
    for (const auto &[handle, observer] : all.observers)
        observer();
}

std::shared_ptr<platform::SecretStore> KeychainStore::secretStore()
{
    StoreSlot &slot = storeSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.store)
        slot.store = std::make_shared<platform::SecretServiceStore>();
    return slot.store;
}

void KeychainStore::setSecretStore(std::shared_ptr<platform::SecretStore> store)
{
    StoreSlot &slot = storeSlot();
    std::lock_guard lock(slot.mutex);
    slot.store = std::move(store);
}

} // namespace tollix
