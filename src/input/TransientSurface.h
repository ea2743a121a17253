#pragma once

#include <QHashFunctions>
#include <QList>

namespace tollix {

// The floating surfaces that Escape dismisses, in the order they are
// dismissed when several are open.
enum class TransientSurface { toolWheel, markupStrip, topMenu, savedCapture, latest, newProject };

inline QList<TransientSurface> allTransientSurfaces()
{
    return {TransientSurface::toolWheel, TransientSurface::markupStrip,
            TransientSurface::topMenu,   TransientSurface::savedCapture,
            TransientSurface::latest,    TransientSurface::newProject};
}

inline size_t qHash(TransientSurface surface, size_t seed = 0)
{
    return ::qHash(static_cast<int>(surface), seed);
}

} // namespace tollix
