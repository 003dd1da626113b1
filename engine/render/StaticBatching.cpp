/*
 * Keeps one list of combined roots for the whole program, by id and name, so entries outlive their
 * objects; combining a root twice adds two entries.
 */
#include "engine/render/StaticBatching.h"

#include "engine/GameObject.h"

namespace engine {
namespace {

std::vector<CombinedRoot>& Record() {
    static std::vector<CombinedRoot> record;
    return record;
}

}  // namespace

void StaticBatchingUtility::Combine(GameObject* root) {
    if (root && root->IsAlive())
        Record().push_back({root->GetInstanceID(), root->name()});
}

const std::vector<CombinedRoot>& StaticBatchingUtility::combined() {
    return Record();
}

void StaticBatchingUtility::ClearRecord() {
    Record().clear();
}

}  // namespace engine
