#pragma once

#include <QString>

namespace tollix {

// A folder of its own in the temporary directory for one run of an agent
// tool, readable by the user alone, removed with everything in it when the
// object goes.
class AgentScratchFolder
{
public:
    // Makes the folder named name in the temporary directory. Throws
    // FileError when it cannot.
    explicit AgentScratchFolder(const QString &name);
    ~AgentScratchFolder();
    AgentScratchFolder(const AgentScratchFolder &) = delete;
    AgentScratchFolder &operator=(const AgentScratchFolder &) = delete;

    const QString &path() const { return m_path; }
    QString filePath(const QString &fileName) const;

private:
    QString m_path;
};

} // namespace tollix
