#include "ui/bugs/SingleCaptureChanges.h"

#include "app/library/CaptureLibrary.h"

namespace tollix {

SingleCaptureChanges::SingleCaptureChanges(const CaptureLibrary &library, Handlers handlers,
                                           QObject *parent)
    : QObject(parent), m_handlers(std::move(handlers))
{
    connect(&library, &CaptureLibrary::oneBugAdded, this, &SingleCaptureChanges::placed);
    connect(&library, &CaptureLibrary::oneBugReplaced, this, &SingleCaptureChanges::placed);
    connect(&library, &CaptureLibrary::oneBugRemoved, this,
            [this](const QUuid &id) { removed(id); });
    connect(&library, &CaptureLibrary::oneBugChanged, this, &SingleCaptureChanges::changedAlone);
    connect(&library, &CaptureLibrary::bugsChanged, this, &SingleCaptureChanges::capturesChanged);
}

void SingleCaptureChanges::placed(const QUuid &id, qsizetype position)
{
    m_placed = id;
    m_handlers.placed(id, position);
}

void SingleCaptureChanges::removed(const QUuid &id)
{
    m_placed = id;
    m_handlers.removed(id);
}

void SingleCaptureChanges::changedAlone(const QUuid &id)
{
    m_heardAlone = true;
    // A change the library did not place could have touched anything.
    if (m_placed != id)
        m_handlers.anythingChanged();
    m_placed.reset();
}

void SingleCaptureChanges::capturesChanged()
{
    if (!m_heardAlone)
        m_handlers.anythingChanged();
    m_heardAlone = false;
    m_placed.reset();
}

} // namespace tollix
