// Fuzzes the alternative framework's manifest reader: the input is read as a manifest
// document. Whatever the bytes, it must not crash; a document it accepts must hold only
// listed, non-negative bundle ids in its assets, dependency lists and preload list.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/ResourceMainfest.h"

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

}  // namespace

// Checks that the parsed tables agree with each other, with bundleState as the reference that the
// others point into. A refused document only has to come with an error text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using GameResource::ResourceMainfest;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto tables = ResourceMainfest::Parse(text, error);
    if (!tables) {
        Check(!error.empty());
        return 0;
    }
    for (const auto& [key, record] : tables->hashToData)
        Check(record.bundleID >= 0 && tables->bundleState.count(record.bundleID) == 1);
    // The list holds states of its own, so both the flag and the id are checked against what the
    // bundle table allows.
    for (const auto& state : tables->preLoadBundle)
        Check(state.preload && tables->bundleState.count(state.bundleId) == 1);
    for (const auto& [id, state] : tables->bundleState) {
        // The id is stored twice, as the key and inside the state, and the two must agree.
        Check(id >= 0 && state.bundleId == id);
        // Counts the nodes visited for this bundle, to bound the walk below.
        int steps = 0;
        // Node ids and bundle ids are different numbers: the first call turns a bundle id into its
        // first node, the next call moves along the list, and -1 ends it.
        for (int node = tables->dependData.GetFirstID(id); node != -1;
             node = tables->dependData.GetNextID(node)) {
            // Starts at an id that no bundle can have, so a lookup that left it untouched would
            // fail the membership check.
            int value = -1;
            Check(tables->dependData.GetValueByID(node, value));
            // A bundle must not list itself, but two bundles may depend on each other, as nothing
            // here follows the dependencies further.
            Check(value != id && tables->bundleState.count(value) == 1);
            // A list cannot visit more nodes than exist. With 3 nodes, a fourth step proves that
            // the links form a loop, which would otherwise hang the run.
            Check(++steps <= tables->dependData.nodeCount());
        }
    }
    return 0;
}

// Covers ids at the edges (-1, and 2147483648, one above the largest 32-bit int), self and mutual
// dependencies, a repeated dependency, an asset in an unlisted bundle, paths that differ only in
// case, and deep nesting.
std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    const std::vector<std::string> texts = {
        "",
        "[]",
        R"({"bundles": [{"id": 1, "export": true, "preload": true, "canunload": false, "depends": [2]},
            {"id": 2}], "assets": [{"path": "Prefabs\\Hero", "bundle": 1, "name": "Hero"}]})",
        R"({"bundles": [{"id": -1}]})",
        R"({"bundles": [{"id": 2147483648}]})",
        R"({"bundles": [{"id": 1, "depends": [1]}]})",
        R"({"bundles": [{"id": 1, "depends": [1, 2, 2]}, {"id": 2, "depends": [1]}]})",
        R"({"bundles": [{"id": 1}], "assets": [{"path": "a", "bundle": 9, "name": "x"}]})",
        R"({"bundles": [{"id": 1}], "assets": [{"path": ")" + std::string(5000, 'p') +
            R"(", "bundle": 1, "name": "x"}]})",
        R"({"bundles": [{"id": 1}], "assets": [{"path": "A", "bundle": 1, "name": ""},
            {"path": "a", "bundle": 1, "name": ""}]})",
        R"({"bundles": [{"id": 1.0}]})",
        std::string(3000, '[') + std::string(3000, ']'),
    };
    std::vector<std::vector<std::uint8_t>> inputs;
    // Copies the characters without a terminating zero, so the parser has to rely on the given
    // size.
    for (const std::string& text : texts)
        inputs.emplace_back(text.begin(), text.end());
    return inputs;
}
