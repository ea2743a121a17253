#pragma once

#include "model/NewProjectChoices.h"
#include "model/Project.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tollix {

class CaptureLibrary;

// The setup step that names the first project: a new one is created and
// made active, an existing one with the same name (any case) is reused and
// made active; with a remote fix the project hands its fixes to the Orb.
class ProjectStep final : public QObject
{
    Q_OBJECT

public:
    ProjectStep(CaptureLibrary &library, std::optional<RemoteFixChoice> remoteFix,
                std::function<void()> onContinue, QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    const std::optional<RemoteFixChoice> &remoteFix() const { return m_remoteFix; }
    void setName(const QString &name);

    bool canContinue() const;
    // The first project whose name equals the trimmed title in any case.
    std::optional<Project> existingProject() const;
    QString hintText() const;
    // Semibold in "39343D" once a title is typed, else regular "99949D".
    bool hintEmphasised() const { return canContinue(); }
    bool showsPlaceholder() const { return m_name.isEmpty(); }
    // "Fixes run on an AmpCode Orb with <repo>."; empty without a remote fix.
    QString remoteFixLine() const;

    // On appearing: a remote fix suggests the repository's name as the
    // title, unless one is typed.
    void appear();
    // Return in the field and the button.
    void submit();

signals:
    void changed();

private:
    CaptureLibrary &m_library;
    std::optional<RemoteFixChoice> m_remoteFix;
    std::function<void()> m_onContinue;
    QString m_name;
};

} // namespace tollix
