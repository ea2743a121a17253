#pragma once

#include "ai/AIProvider.h"

#include <memory>

namespace tollix {

class AppSettings;

// Makes the analysis provider that the settings choose.
class AnalysisProviders
{
public:
    virtual ~AnalysisProviders() = default;
    // Nothing when that provider cannot be made (an unknown id, no usable
    // agent tool, no credential).
    virtual std::shared_ptr<const AIProvider> makeProvider(const AppSettings &settings) const = 0;
};

} // namespace tollix
