#pragma once

#include "model/BugCapture.h"

#include <QPointer>
#include <QUuid>

namespace tollix {

class BugEditsController;

// Two-way access to one capture for editors: reading gives the model's
// current copy (a blank placeholder once the capture is gone), writing
// stores the edit and saves it after a pause in typing.
class BugBinding
{
public:
    BugBinding(BugEditsController *edits, QUuid id);

    QUuid id() const { return m_id; }
    BugCapture get() const;
    void set(const BugCapture &capture) const;

private:
    QPointer<BugEditsController> m_edits;
    QUuid m_id;
};

} // namespace tollix
