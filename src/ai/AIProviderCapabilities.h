#pragma once

#include <QtGlobal>

namespace tollix {

// What a provider accepts in one request.
struct AIProviderCapabilities
{
    // The provider is sent the recording itself, so no frames are sampled.
    bool acceptsVideo = false;
    // The most images (sampled plus annotated frames) one request may carry.
    qint64 maxImages = 1;

    bool operator==(const AIProviderCapabilities &) const = default;
};

} // namespace tollix
