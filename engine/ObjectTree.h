#pragma once
// The object-tree form shared by scene files (and, later, object templates): a JSON document
// {"objects": [...]} whose objects carry a name, tag, layer, active flag, transform, components
// with their fields, and children. docs/formats.md describes it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FieldCodec.h"

namespace engine {

class GameObject;
class Transform;

class ObjectTree {
public:
    static constexpr std::size_t kMaxTextBytes = 64u << 20;
    static constexpr int kMaxDepth = 128;

    // Parses a document; logs (naming `what`) and answers none when it is too large, not JSON
    // or has no "objects" array.
    static std::optional<Json> Parse(std::string_view text, const std::string& what);

    // Builds the document's objects: all are created in file order (components constructed
    // once, fields set; references inside the tree resolved), then woken and enabled in that
    // order, depth-first with components in listed order. Roots go under parent, or to the
    // active scene's root. Faulty entries are logged and skipped. Answers the roots made.
    static std::vector<GameObject*> Build(const Json& document, const std::string& what,
                                          Transform* parent = nullptr);
};

}  // namespace engine
