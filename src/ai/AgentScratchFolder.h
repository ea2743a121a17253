#pragma once

#include "platform/files/ScratchFolder.h"

#include <QString>

namespace tollix {

// A folder of its own in the temporary directory for one run of an agent
// tool, readable by the user alone, removed with everything in it when the
// object goes; one that a crash left behind goes at the next start
// (removeAbandoned).
class AgentScratchFolder
{
public:
    // The names of these folders begin with it.
    static constexpr const char *prefix = "tollix-agent-";

    // Makes the folder named name in the temporary directory. Throws
    // FileError when it cannot.
    explicit AgentScratchFolder(const QString &name);

    const QString &path() const { return m_folder.path(); }
    QString filePath(const QString &fileName) const { return m_folder.filePath(fileName); }

private:
    platform::ScratchFolder m_folder;
};

} // namespace tollix
