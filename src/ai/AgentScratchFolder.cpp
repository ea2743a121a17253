#include "ai/AgentScratchFolder.h"

#include "model/FileError.h"

namespace tollix {

AgentScratchFolder::AgentScratchFolder(const QString &name) : m_folder(name)
{
    // The frames show the user's screen: no other user may read them.
    if (!m_folder.isValid())
        throw FileError::creatingFolder(m_folder.path(), m_folder.error());
}

} // namespace tollix
