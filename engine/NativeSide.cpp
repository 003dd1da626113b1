/*
 * Keeps one shared side in a function-local static; Current fills an empty slot with a new fake,
 * so installing null brings a fresh fake.
 */
#include "engine/NativeSide.h"

#include "engine/FakeNativeSide.h"

namespace engine {

namespace {
std::shared_ptr<INativeSide>& Installed() {
    static std::shared_ptr<INativeSide> side;
    return side;
}
}  // namespace

INativeSide& INativeSide::Current() {
    auto& side = Installed();
    if (!side)
        side = std::make_shared<FakeNativeSide>();
    return *side;
}

void INativeSide::Install(std::shared_ptr<INativeSide> side) {
    Installed() = std::move(side);
}

}  // namespace engine
