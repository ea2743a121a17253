#include "platform/secrets/SecretServiceStore.h"

// GLib names a struct member "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include "platform/glib/GLibHandles.h"

#include <memory>

namespace tollix::platform {

static_assert(SecretStoreError::lockedStatus == SECRET_ERROR_IS_LOCKED);

namespace {

constexpr const char *textContentType = "text/plain";

// Matches items on `service` and `account` only, whichever schema (if any)
// the program that wrote them named.
const SecretSchema *itemSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "com.tollix.app.Secret";
        made.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

[[noreturn]] void fail(glib::Error &error)
{
    if (!error)
        throw SecretStoreError(0, {});
    g_dbus_error_strip_remote_error(error.get());
    throw SecretStoreError(error->code, QString::fromUtf8(error->message));
}

using ServiceHandle = glib::Object<SecretService>;
using ItemList = glib::ObjectList;

struct ValueRelease
{
    void operator()(SecretValue *value) const { secret_value_unref(value); }
};
using ValueHandle = std::unique_ptr<SecretValue, ValueRelease>;

// The attribute table of one item; owns the texts the table points into.
class ItemAttributes
{
public:
    ItemAttributes(const QString &service, const QString &account)
        : m_service(service.toUtf8()), m_account(account.toUtf8()),
          m_table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(m_table.get(), const_cast<char *>("service"), m_service.data());
        g_hash_table_insert(m_table.get(), const_cast<char *>("account"), m_account.data());
    }

    GHashTable *table() const { return m_table.get(); }

private:
    QByteArray m_service;
    QByteArray m_account;
    glib::HashTable m_table;
};

ServiceHandle openService()
{
    glib::Error error;
    ServiceHandle service(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
    if (!service)
        fail(error);
    return service;
}

// A missing default collection is left to the Secret Service, which creates
// one when an item is added.
void failIfDefaultCollectionLocked(SecretService *service)
{
    glib::Error error;
    const glib::Object<SecretCollection> collection(secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
    if (error)
        fail(error);
    if (collection && secret_collection_get_locked(collection.get()))
        throw SecretStoreError::locked();
}

ItemList findItems(SecretService *service, const ItemAttributes &attributes,
                   SecretSearchFlags flags)
{
    glib::Error error;
    ItemList items(secret_service_search_sync(
        service, itemSchema(), attributes.table(),
        static_cast<SecretSearchFlags>(flags | SECRET_SEARCH_ALL), nullptr, error.out()));
    if (error)
        fail(error);
    return items;
}

bool anyLocked(GList *items)
{
    for (GList *entry = items; entry; entry = entry->next)
        if (secret_item_get_locked(SECRET_ITEM(entry->data)))
            return true;
    return false;
}

SecretItem *firstUnlocked(GList *items)
{
    for (GList *entry = items; entry; entry = entry->next)
        if (!secret_item_get_locked(SECRET_ITEM(entry->data)))
            return SECRET_ITEM(entry->data);
    return nullptr;
}

QByteArray secretOf(SecretItem *item)
{
    ValueHandle value(secret_item_get_secret(item));
    if (!value) {
        glib::Error error;
        if (!secret_item_load_secret_sync(item, nullptr, error.out()))
            fail(error);
        value.reset(secret_item_get_secret(item));
    }
    if (!value)
        throw SecretStoreError(SECRET_ERROR_PROTOCOL,
                               QStringLiteral("The keyring did not hand out the secret."));
    gsize length = 0;
    const gchar *data = secret_value_get(value.get(), &length);
    return QByteArray(data, static_cast<qsizetype>(length));
}

ValueHandle valueOf(const QByteArray &bytes)
{
    return ValueHandle(secret_value_new(bytes.constData(), bytes.size(), textContentType));
}

} // namespace

std::optional<QByteArray> SecretServiceStore::read(const QString &service, const QString &account)
{
    const ServiceHandle secrets = openService();
    const ItemAttributes attributes(service, account);
    const ItemList items = findItems(secrets.get(), attributes, SECRET_SEARCH_LOAD_SECRETS);
    if (!items)
        return std::nullopt;
    SecretItem *item = firstUnlocked(items.get());
    if (!item)
        throw SecretStoreError::locked();
    return secretOf(item);
}

void SecretServiceStore::save(const QString &service, const QString &account, const QString &label,
                              const QByteArray &value)
{
    const ServiceHandle secrets = openService();
    const ItemAttributes attributes(service, account);
    const ItemList items = findItems(secrets.get(), attributes, SECRET_SEARCH_NONE);
    const ValueHandle secret = valueOf(value);
    glib::Error error;

    if (!items) {
        failIfDefaultCollectionLocked(secrets.get());
        if (!secret_service_store_sync(secrets.get(), itemSchema(), attributes.table(),
                                       SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(),
                                       secret.get(), nullptr, error.out()))
            fail(error);
        return;
    }
    // Checked first, so that a locked item never leaves the others half updated.
    if (anyLocked(items.get()))
        throw SecretStoreError::locked();
    for (GList *entry = items.get(); entry; entry = entry->next) {
        if (!secret_item_set_secret_sync(SECRET_ITEM(entry->data), secret.get(), nullptr,
                                         error.out()))
            fail(error);
    }
}

void SecretServiceStore::remove(const QString &service, const QString &account)
{
    const ServiceHandle secrets = openService();
    const ItemAttributes attributes(service, account);
    const ItemList items = findItems(secrets.get(), attributes, SECRET_SEARCH_NONE);
    for (GList *entry = items.get(); entry; entry = entry->next) {
        glib::Error error;
        if (!secret_item_delete_sync(SECRET_ITEM(entry->data), nullptr, error.out()))
            fail(error);
    }
}

} // namespace tollix::platform
