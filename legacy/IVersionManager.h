#pragma once
// What a bundle loader reads of the older stack's version manager.

#include <optional>
#include <vector>

#include "legacy/VersionBundleConfig.h"
#include "legacy/VersionConfig.h"

class IVersionManager {
public:
    virtual ~IVersionManager() = default;
    // The loaded version record, or none.
    virtual const std::optional<VersionConfig>& version() const = 0;
    // The chosen configuration's bundles, or none until one is chosen.
    virtual const std::optional<std::vector<VersionBundle>>& shouldLoadBundles() const = 0;
};
