/*
 * Keeps one process-wide gate in a function-local static, created on first use; while it is null,
 * callers get the open gate.
 */
#include "assets/ISplitGate.h"

namespace Core {

namespace {
std::shared_ptr<ISplitGate>& Slot() {
    static std::shared_ptr<ISplitGate> gate;
    return gate;
}
}  // namespace

ISplitGate& ISplitGate::Installed() {
    static OpenSplitGate open;
    auto& installed = Slot();
    return installed ? *installed : open;
}

void ISplitGate::Install(std::shared_ptr<ISplitGate> gate) {
    Slot() = std::move(gate);
}

}  // namespace Core
