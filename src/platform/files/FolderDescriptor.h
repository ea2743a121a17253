#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

namespace tollix::platform {

// An open folder, and the files and folders inside it reached from it by
// name without ever following a symbolic link: a link planted where a
// folder or file is expected is refused (or, when removed, removed itself),
// so nothing outside the folder is read, written or deleted through it.
// Names are single path components; the caller checks them.
//
// Move-only; closes its descriptor when it goes. Any thread may use it.
class FolderDescriptor
{
public:
    enum class Kind { missing, folder, file, link, other };

    // Not open.
    FolderDescriptor() = default;
    ~FolderDescriptor();
    FolderDescriptor(FolderDescriptor &&other) noexcept;
    FolderDescriptor &operator=(FolderDescriptor &&other) noexcept;
    FolderDescriptor(const FolderDescriptor &) = delete;
    FolderDescriptor &operator=(const FolderDescriptor &) = delete;

    // The folder at path, following the links on the way there (a place the
    // user chose may well be reached through one). Not open on failure, with
    // the reason in error.
    static FolderDescriptor open(const QString &path, QString *error = nullptr);
    // The folder at path, which is root or lies below it: root is opened as
    // open does, every name after it without following a link, and with
    // makeMode the missing ones are made on the way. An empty root stands
    // for the parent of path, made as any path is when missing. Not open on
    // failure, with the reason in error naming path.
    static FolderDescriptor openBelow(const QString &root, const QString &path,
                                      std::optional<mode_t> makeMode, QString *error = nullptr);
    // Removes the entry at path as remove does, never following its last
    // name; the folders on the way are reached as open reaches them.
    [[nodiscard]] static bool removePath(const QString &path, QString *error = nullptr);

    bool isValid() const { return m_descriptor >= 0; }
    // The open descriptor, for calls this class does not offer.
    int descriptor() const { return m_descriptor; }

    // What name is, the entry itself (a link is a link).
    Kind kind(const QString &name) const;
    // The entries' names in name order, without "." and ".."; hidden ones
    // (a leading dot) only when asked for. Empty when the folder cannot be
    // listed.
    QStringList entries(bool hidden = false) const;

    // The child folder name when it is a real folder; not open otherwise
    // (missing, a link, a file), with the reason in error.
    FolderDescriptor folder(const QString &name, QString *error = nullptr) const;
    // The same, first making the folder with mode when it is missing.
    FolderDescriptor makeFolder(const QString &name, mode_t mode, QString *error = nullptr) const;

    // The whole content of the regular file name; nothing when it is
    // missing, a link, not a regular file or unreadable, with the reason.
    std::optional<QByteArray> readFile(const QString &name, QString *error = nullptr) const;
    // Replaces name with data atomically: a temporary file beside it takes
    // the data, reaches the disk and is renamed over name, so a reader finds
    // the old content or the new one and a failure leaves the old. A link at
    // name is replaced, never followed. The new file gets mode when given,
    // else the mode of the regular file it replaces, else what the umask
    // allows. Returns false with the reason in error.
    [[nodiscard]] bool writeFile(const QString &name, const QByteArray &data,
                                 QString *error = nullptr,
                                 std::optional<mode_t> mode = std::nullopt) const;
    // Removes name: a file or a link itself, a folder with everything in it
    // (links inside are removed, never followed). A missing entry is no
    // failure.
    [[nodiscard]] bool remove(const QString &name, QString *error = nullptr) const;
    // Removes everything inside this folder, hidden entries too, as remove
    // does. Returns false with the reason when something stays.
    [[nodiscard]] bool empty(QString *error = nullptr) const;
    // A descriptor open for writing on the file name, made with mode when
    // missing and cut to nothing; -1 with the reason when name is a link or
    // not a regular file. The caller closes it.
    [[nodiscard]] int createFile(const QString &name, mode_t mode, QString *error = nullptr) const;
    // Renames from to to inside this folder, replacing a file at to.
    [[nodiscard]] bool rename(const QString &from, const QString &to,
                              QString *error = nullptr) const;
    // Changes the mode of the folder itself.
    [[nodiscard]] bool setMode(mode_t mode) const;

private:
    explicit FolderDescriptor(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor = -1;
};

} // namespace tollix::platform
