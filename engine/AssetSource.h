#pragma once
// How a readable source file becomes an asset; the bundle packer and the resource store share
// these rules (docs/formats.md, "Bundle sources"):
//   <name>.png           a texture (its size is read from the PNG header)
//   <name>.<kind>.json   a JSON description of that kind ("Login.template.json", "Lit.shader.json")
//   any other file       a text asset with the file's bytes, named without the last extension
//                        ("main.lua" is "main", "config.json" is "config", "a.b.txt" is "a.b")
// Kind names in file names ignore ASCII case.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct SourceKind {
    std::string kind;  // the kind's canonical name: "text", "texture", "template", ...
    std::string name;  // the asset's name
};

// Answers the canonical name of a kind that JSON files may describe, or none.
using DescribedKindLookup = std::function<std::optional<std::string>(std::string_view)>;

SourceKind ClassifySourceFile(std::string_view fileName, const DescribedKindLookup& describedKind);

// The engine's own lookup: every kind in the kind table except text and texture.
std::optional<std::string> EngineDescribedKind(std::string_view kind);

}  // namespace engine
