// Fuzzes scene files: the object-tree reader and the builder that makes objects, components
// and field values from it, on a live player. Whatever the text, no exception leaves them; a
// tree that parses has its "objects" array, the builder makes at most one root per entry, each
// a live object at the top of the scene, and a frame runs over what it made before the roots
// are destroyed again.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ObjectTree.h"
#include "engine/Transform.h"
#include "fuzz/FuzzFields.h"
#include "fuzz/FuzzPlayer.h"
#include "fuzz/FuzzSupport.h"

namespace {

using fuzz_support::Bytes;
using fuzz_support::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Player& player = fuzz_support::FuzzPlayer();
    const auto document = engine::ObjectTree::Parse(fuzz_support::Text(data, size), "fuzz scene");
    if (!document)
        return 0;
    Check(document->contains("objects") && document->at("objects").is_array());
    const auto roots = engine::ObjectTree::Build(*document, "fuzz scene");
    Check(roots.size() <= document->at("objects").size());
    for (engine::GameObject* root : roots)
        Check(root != nullptr && root->transform()->parent() == nullptr);
    player.Step(0.02);
    for (engine::GameObject* root : roots)
        engine::Object::DestroyImmediate(root);
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    using fuzz_support::ToBytes;
    return {
        ToBytes(R"({"objects": [
  {"name": "Settings", "id": "settings", "components": [{"type": "Fuzz.Fields", "fields": {
     "flag": true, "count": 7, "small": 200, "wide": 1e18, "ratio": 0.5, "precise": 1e308,
     "title": "hello", "mode": "Fast", "v2": [1, 2], "v3": {"x": 1, "y": 2, "z": 3},
     "v4": [1, 2, 3, 4], "rot": [0, 90, 0], "tint": "#FF000080",
     "area": {"x": 1, "y": 2, "width": 3, "height": 4}, "numbers": [1, 2, 3],
     "nested": [["a"], []], "limits": {"max": 9, "label": "cap", "steps": [0.5, 1]},
     "tiers": [{"max": 1}, {"max": 2, "extra": true}],
     "target": {"object": "child"}, "anchor": {"object": "child"}, "peer": {"object": "settings"}
   }}],
   "children": [{"name": "Child", "id": "child", "active": false, "layer": "UI", "tag": "Marker",
                 "transform": {"localPosition": [1, 2, 3], "localRotation": [0, 0, 0, 1],
                               "localScale": [2, 2, 2]}}]}]})"),
        ToBytes(R"({"objects": [{"components": [{"type": "Fields", "fields": {
     "count": 3000000000, "small": -1, "wide": 9.3e18, "ratio": 1e39, "mode": 7, "tint": "#GG0000",
     "v3": [1, 2], "rot": [0, 0, 0, 0], "numbers": [1, "x"], "target": {"object": "nobody"},
     "peer": {"object": "self", "index": 4294967297}, "anchor": {"instance": -1}}}]}]})"),
        ToBytes(
            R"({"objects": [{"id": "a"}, {"id": "a"}, {"id": 1.5}, {"layer": 32}, {"layer": "nope"},
     {"components": [{"type": "Transform"}, {"type": "Missing.Class"}, {"type": 5}, 7]},
     {"transform": {"localPosition": [1e309, 0, 0], "localScale": "big"}}, 3, null]})"),
        ToBytes(R"({"objects": {}})"),
        ToBytes(R"({"objects": []})"),
        ToBytes(R"([])"),
        ToBytes(R"({"objects": [{"children": [{"children": [{"children": []}]}]}]})"),
        ToBytes(std::string(300, '{')),
        [] {
            // Children nested one level deeper than the reader allows.
            std::string deep;
            for (int i = 0; i < 130; ++i)
                deep += R"({"children": [)";
            deep += "{}";
            for (int i = 0; i < 130; ++i)
                deep += "]}";
            return ToBytes(R"({"objects": [)" + deep + "]}");
        }(),
    };
}
