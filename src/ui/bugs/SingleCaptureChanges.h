#pragma once

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

class CaptureLibrary;

// Hears the library's changes of its captures for a figure kept up to date
// by deltas: a capture added, replaced or removed alone comes as that one
// capture, where the library says it stands; any other change (a whole new
// list, a change the library did not place) as "anything may differ", for
// the figure to be worked out again over every capture.
class SingleCaptureChanges final : public QObject
{
    Q_OBJECT

public:
    struct Handlers
    {
        // The capture now at position in the library's captures was added or
        // replaced.
        std::function<void(const QUuid &id, qsizetype position)> placed;
        std::function<void(const QUuid &id)> removed;
        std::function<void()> anythingChanged;
    };

    SingleCaptureChanges(const CaptureLibrary &library, Handlers handlers,
                         QObject *parent = nullptr);

private:
    void placed(const QUuid &id, qsizetype position);
    void removed(const QUuid &id);
    void changedAlone(const QUuid &id);
    void capturesChanged();

    Handlers m_handlers;
    // The capture whose change was passed on already, until the library says
    // that change is done.
    std::optional<QUuid> m_placed;
    bool m_heardAlone = false;
};

} // namespace tollix
