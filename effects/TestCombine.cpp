/*
 * Calls the engine's static batching once, on the object carrying this component.
 */
#include "effects/TestCombine.h"

#include "engine/ComponentRegistry.h"
#include "engine/render/StaticBatching.h"

ENGINE_COMPONENT(TestCombine, "TestCombine");

void TestCombine::Start() {
    engine::StaticBatchingUtility::Combine(gameObject());
}
