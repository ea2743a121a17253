#pragma once

#include "platform/queue/SerialQueue.h"
#include "storage/KeychainStore.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tollix {

// Reads and writes the application's keyring items on a worker thread of
// its own, one after another in the order asked, so that a key typed
// keystroke by keystroke is stored whole: an earlier, shorter write can
// never land after a later one. Answers come back on the thread that owns
// the queue.
class KeyringQueue final : public QObject
{
    Q_OBJECT

public:
    explicit KeyringQueue(QObject *parent = nullptr);

    void read(KeychainStore::Key key, std::function<void(std::optional<QString>)> done);
    // Stores text trimmed of blanks and line breaks, or deletes the item when
    // nothing is left. A keyring that refuses is logged by the store, without
    // the secret; landed runs all the same.
    void save(KeychainStore::Key key, const QString &text, std::function<void()> landed = {});

private:
    platform::SerialQueue m_queue{QStringLiteral("com.tollix.keyring")};
};

} // namespace tollix
