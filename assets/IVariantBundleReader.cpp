/*
 * Holds the process-wide variant reader. Installing another may destroy the previous one, so
 * callers should fetch the reference anew and not store it.
 */
#include "assets/IVariantBundleReader.h"

namespace Core {

namespace {
std::shared_ptr<IVariantBundleReader>& Slot() {
    static std::shared_ptr<IVariantBundleReader> reader;
    return reader;
}
}  // namespace

IVariantBundleReader& IVariantBundleReader::Installed() {
    static NoVariantBundles none;
    auto& installed = Slot();
    return installed ? *installed : none;
}

void IVariantBundleReader::Install(std::shared_ptr<IVariantBundleReader> reader) {
    Slot() = std::move(reader);
}

}  // namespace Core
