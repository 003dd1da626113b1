/*
 * Chooses the device information source for a platform, asking the installed provider before
 * falling back to BaseLog.
 */
#include "host/core/IDeviceInfoSource.h"

#include "host/core/BaseLog.h"

namespace Core {
namespace {

IDeviceInfoSource::Provider& ProviderSlot() {
    static IDeviceInfoSource::Provider provider;
    return provider;
}

}  // namespace

void IDeviceInfoSource::SetProvider(Provider provider) {
    ProviderSlot() = std::move(provider);
}

std::unique_ptr<IDeviceInfoSource> IDeviceInfoSource::Make(engine::RuntimePlatform platform) {
    if (const Provider& provider = ProviderSlot()) {
        // A null answer falls through to the default, so callers of Make always receive a source.
        if (auto source = provider(platform))
            return source;
    }
    return std::make_unique<BaseLog>();
}

}  // namespace Core
