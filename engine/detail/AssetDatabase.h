#pragma once
// Internal: owns every asset the engine made, keeps the strong-reference counts, and runs the
// sweep. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Resources.h"

namespace engine::detail {

class AssetDatabase {
public:
    static AssetDatabase& Get();

    Asset* Adopt(std::unique_ptr<Asset> asset);
    // Ends the asset's life; its memory goes at the engine's next safe point.
    void Release(Asset& asset);
    void Retain(std::int32_t id);
    void ReleaseStrong(std::int32_t id);

    // Live assets the engine owns, in instance-id order.
    std::vector<Asset*> All() const;
    std::size_t count() const { return owned_.size(); }

    SweepReport Sweep();
    int sweepCount() const { return sweeps_; }

    // Every asset unloaded, counters back to zero (between players).
    void Reset();

private:
    AssetDatabase() = default;
    std::map<std::int32_t, std::unique_ptr<Asset>> owned_;
    int sweeps_ = 0;
};

}  // namespace engine::detail
