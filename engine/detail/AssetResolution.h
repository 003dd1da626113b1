#pragma once
// Internal: how asset references in scene, template and description data find their assets
// (docs/formats.md, "Asset references"):
//   {"instance": id}                       the live asset with that instance id
//   {"resource": "path"}                   the resource store
//   {"asset": "name", "bundle": "bundle"}  that loaded bundle
//   {"asset": "name"}                      the referring bundle first, then every loaded bundle,
//                                          the most recently opened first
// The engine installs the resolver when it first makes an asset; references resolved when an
// asset was decoded (a template's, a record's) are asked first while that asset is in use.

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Asset.h"
#include "engine/FieldCodec.h"

namespace engine {
class AssetBundle;
}

namespace engine::detail {

bool IsAssetReference(const Json& value);

// The asset a reference names, of the wanted class (or derived from it); none when nothing
// matches. Loads the asset from its bundle when it is not loaded yet.
Asset* ResolveAssetReference(const Json& reference, const std::type_info& wanted,
                             const AssetBundle* home);

// Installs the engine's resolver unless one is installed.
void EnsureAssetResolverInstalled();

// The references found in a piece of data, resolved once when the data was decoded, so that
// later reads find the same assets even after their bundle was unloaded bundle-only.
class ResolvedReferences {
public:
    // Resolves every asset reference found in the data (for each, one asset per kind).
    void Collect(const Json& data, const AssetBundle* home);
    Asset* Find(const Json& reference, const std::type_info& wanted) const;
    void AppendTo(std::vector<const Asset*>& out) const;
    // Pre-resolved first, then the general resolution.
    AssetResolver Resolver() const;

private:
    void Visit(const Json& data, const AssetBundle* home, int depth);
    std::map<std::string, std::vector<Handle<Asset>>> entries_;
};

// While alive, the installed resolver asks these references first (innermost scope first).
class ResolutionScope {
public:
    explicit ResolutionScope(const ResolvedReferences& references);
    ~ResolutionScope();
    ResolutionScope(const ResolutionScope&) = delete;
    ResolutionScope& operator=(const ResolutionScope&) = delete;
};

}  // namespace engine::detail
