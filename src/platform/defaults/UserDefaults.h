#pragma once

#include "platform/defaults/DefaultsValue.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollix::platform {

// The user-defaults database: typed values (numbers, Booleans, texts, data)
// under text keys. Backed by one JSON file, or held only in memory. Every
// change rewrites the file atomically at once; there is no save step. A write
// that fails is logged and kept in writeError().
//
// An entry of the file that cannot be read answers as absent but is kept and
// written back as it is, until its key is set or removed. A file that cannot
// be read at all is logged and moved aside next to itself when it is read
// ("defaults.json.damaged"), never replaced; until that move succeeds no
// write replaces it.
//
// Not locked: use it from one thread (the main thread).
class UserDefaults
{
public:
    // Held only in memory; nothing is read or written on disk.
    UserDefaults();
    // Backed by the file at path, read now; the file and its folder are made
    // on the first change.
    explicit UserDefaults(QString path);

    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // $XDG_CONFIG_HOME/tollix/defaults.json (~/.config when unset).
    static QString standardPath();
    // The process-wide database at standardPath(), made on first use.
    static UserDefaults &standard();

    // Empty for an in-memory database.
    const QString &path() const { return m_path; }

    // Nothing when the key is absent or its entry cannot be read.
    std::optional<DefaultsValue> value(const QString &key) const;
    // True when the key has an entry, readable or not.
    bool contains(const QString &key) const { return m_entries.contains(key); }
    QStringList keys() const { return m_entries.keys(); }

    void setValue(const QString &key, const DefaultsValue &value);
    void remove(const QString &key);

    // Typed reads by the conversions of DefaultsValue: nothing when the key
    // is absent or holds a value that does not convert.
    std::optional<qint64> integer(const QString &key) const;
    std::optional<double> fraction(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    // A string, or a number as its decimal text.
    std::optional<QString> text(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;

    // Where a file that could not be read was kept; nothing when it was
    // read or when there was none.
    const std::optional<QString> &damagedFileKeptAt() const { return m_damagedFileKeptAt; }

    // Why the latest write of the file failed, as a sentence for the user;
    // nothing once a write succeeds. The value set is kept in memory either
    // way, and the next change writes the file again.
    const std::optional<QString> &writeError() const { return m_writeError; }

    void setInteger(const QString &key, qint64 value);
    void setFraction(const QString &key, double value);
    void setBoolean(const QString &key, bool value);
    void setText(const QString &key, const QString &value);
    void setData(const QString &key, const QByteArray &value);

private:
    void readFile();
    [[nodiscard]] bool moveDamagedFileAside();
    void writeFile();

    QString m_path;
    QJsonObject m_entries;
    // The file on disk could not be read; it must not be overwritten.
    bool m_fileIsDamaged = false;
    std::optional<QString> m_damagedFileKeptAt;
    std::optional<QString> m_writeError;
};

} // namespace tollix::platform
