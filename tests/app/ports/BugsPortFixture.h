#pragma once

#include "app/ports/ModelBugsPort.h"
#include "ports/BugsWindowCollaborators.h"
#include "support/ModelFixture.h"

#include <memory>

namespace tollix::test {

// A model fixture with the Bugs window's port over its model, made with the
// model the first time either is asked for.
class BugsPortFixture : public ModelFixture
{
protected:
    BugsPort &port()
    {
        if (!m_port)
            m_port = std::make_unique<ModelBugsPort>(model());
        return *m_port;
    }
    // What the Bugs window takes, over the model and the port.
    BugsWindow::Collaborators collaborators() { return bugsWindowCollaborators(model(), port()); }

private:
    std::unique_ptr<ModelBugsPort> m_port;
};

} // namespace tollix::test
