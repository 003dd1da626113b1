#pragma once
// Internal: the content side's part of the player's set-up and quit.

namespace engine::detail {

// Between players: URL requests aborted, scene loads dropped, every bundle unloaded with its
// assets, every asset unloaded, caches, counters, records and test settings back to their defaults.
void ResetContent();
// At quit: URL requests still in flight are aborted.
void AbortContentTransfers();

// The parts, each in its own file.
void ResetResourceStore();
void ResetUrlRequests();
void AbortUrlRequests();

}  // namespace engine::detail
