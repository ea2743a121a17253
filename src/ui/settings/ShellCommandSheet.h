#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

class CaptureLibrary;

// The rules of the sheet that sets the active project's shell fix command
// and the folder it runs in. It remembers the project's id when it loads,
// edits copies, and stores both only on Save; it never changes the
// project's fix target. Main thread.
class ShellCommandSheet final : public QObject
{
    Q_OBJECT

public:
    // A modal folder chooser opened at start (empty: its own default
    // place); none when cancelled.
    using FolderChooser = std::function<std::optional<QString>(const QString &start)>;

    ShellCommandSheet(CaptureLibrary &library, FolderChooser chooseFolder,
                      QObject *parent = nullptr);

    const std::optional<QUuid> &projectID() const { return m_projectID; }
    const QString &command() const { return m_command; }
    void setCommand(const QString &command);
    const QString &folder() const { return m_folder; }
    // The project's name while it exists, else "this project".
    QString projectName() const;
    QString subtitle() const;
    // "Not chosen" for no folder.
    QString folderText() const;
    bool canSave() const { return m_projectID.has_value(); }

    // Takes the active project's command and folder as stored; without a
    // project Save stays off.
    void loadProject();
    void chooseFolder();
    // Stores the trimmed command and the folder in the project when it still
    // exists, then finishes (done) either way.
    void save();
    void cancel();

signals:
    void changed();
    void done();

private:
    CaptureLibrary &m_library;
    FolderChooser m_chooseFolder;
    std::optional<QUuid> m_projectID;
    QString m_command;
    QString m_folder;
};

} // namespace tollix
