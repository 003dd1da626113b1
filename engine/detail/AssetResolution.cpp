/*
 * Finds the asset that a piece of JSON names: a live one by instance id, one from the resource
 * store, or one by name from the loaded bundles. ResolvedReferences does this ahead of time for a
 * whole piece of data and keeps the results as handles under a text key. A ResolutionScope puts
 * such a set on a shared stack, which the installed resolver asks from the top down before it
 * searches afresh. The stack holds plain pointers, so a set must outlive its scope.
 */
#include "engine/detail/AssetResolution.h"

#include "engine/AssetBundle.h"
#include "engine/AssetKinds.h"
#include "engine/Resources.h"
#include "engine/detail/AsciiCase.h"
#include "engine/detail/JsonInt32.h"

namespace engine::detail {
namespace {

// Nesting below this is not searched for references (the data is bounded, the walk too).
constexpr int kMaxVisitDepth = 256;

std::vector<const ResolvedReferences*>& Scopes() {
    static std::vector<const ResolvedReferences*> scopes;
    return scopes;
}

// The bundles a plain {"asset"} reference searches, in order.
std::vector<std::shared_ptr<AssetBundle>> SearchOrder(const AssetBundle* home) {
    // With A, B, C loaded in that order and B as home, the result is B, C, A. A null home, or one
    // that is no longer loaded, adds nothing in the first loop.
    std::vector<std::shared_ptr<AssetBundle>> order;
    auto loaded = AssetBundle::GetAllLoadedAssetBundles();
    for (auto& b : loaded)
        if (b.get() == home)
            order.push_back(b);
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        if (it->get() != home)
            order.push_back(*it);
    return order;
}

std::vector<std::shared_ptr<AssetBundle>> BundlesFor(const Json& reference,
                                                     const AssetBundle* home) {
    if (reference.contains("bundle")) {
        // Naming a bundle limits the search to it: if it is not loaded the result is empty, with
        // no fallback to the other bundles.
        const Json& name = reference.at("bundle");
        if (!name.is_string())
            return {};
        auto bundle = AssetBundle::FindLoaded(name.get<std::string>());
        if (!bundle)
            return {};
        return {bundle};
    }
    return SearchOrder(home);
}

Object* InstalledResolver(const Json& reference, const std::type_info& wanted) {
    // This is a copy of the stack, so a scope opened or closed during the walk cannot invalidate
    // the iterators.
    auto scopes = Scopes();
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        if (Asset* asset = (*it)->Find(reference, wanted))
            return asset;
    return ResolveAssetReference(reference, wanted, nullptr);
}

// What identifies a reference: its text members only, so that other members (whatever they
// hold) never make the key large or deep.
std::string ReferenceKey(const Json& reference) {
    // All three members are written, absent ones as empty, and each ends in a zero byte, so an
    // asset name cannot run into a bundle name. The reference {"asset": "a"} gives asset=a,
    // bundle= and resource=, each followed by that byte. Letter case is kept, so names differing
    // only in case get separate entries.
    std::string key;
    for (const char* member : {"asset", "bundle", "resource"}) {
        auto it = reference.find(member);
        key += member;
        key.push_back('=');
        if (it != reference.end() && it->is_string())
            key += it->get<std::string>();
        key.push_back('\0');
    }
    return key;
}

}  // namespace

bool IsAssetReference(const Json& value) {
    if (!value.is_object())
        return false;
    // The type counts as well as the name: {"asset": 5} is plain data, not a reference.
    auto is = [&](const char* key, bool text) {
        auto it = value.find(key);
        return it != value.end() && (text ? it->is_string() : it->is_number_integer());
    };
    return is("asset", true) || is("resource", true) || is("instance", false);
}

Asset* ResolveAssetReference(const Json& reference, const std::type_info& wanted,
                             const AssetBundle* home) {
    if (!IsAssetReference(reference))
        return nullptr;
    // When several members are present, a whole-number instance wins over a resource, and a
    // resource over an asset name.
    if (reference.contains("instance") && reference.at("instance").is_number_integer()) {
        const auto id = JsonInt32(reference.at("instance"));
        auto* asset = id ? dynamic_cast<Asset*>(FindLiveObject(*id)) : nullptr;
        if (asset && asset->kind() && !asset->kind()->IsA(wanted))
            return nullptr;
        return asset;
    }
    if (reference.contains("resource") && reference.at("resource").is_string())
        return Resources::Load(reference.at("resource").get<std::string>(), wanted);
    // The check at the top and the two branches above leave only references whose "asset" is text,
    // so this read cannot throw.
    const std::string name = reference.at("asset").get<std::string>();
    for (auto& bundle : BundlesFor(reference, home))
        if (Asset* asset = bundle->LoadAsset(name, wanted))
            return asset;
    return nullptr;
}

void EnsureAssetResolverInstalled() {
    if (!GetAssetResolver())
        SetAssetResolver(&InstalledResolver);
}

void ResolvedReferences::Collect(const Json& data, const AssetBundle* home) {
    Visit(data, home, 0);
}

void ResolvedReferences::Visit(const Json& data, const AssetBundle* home, int depth) {
    // The data passed to Collect is depth 0, so items at depth 256 are still looked at and those
    // at 257 are not.
    if (depth > kMaxVisitDepth)
        return;
    if (data.is_array()) {
        for (const Json& item : data)
            Visit(item, home, depth + 1);
        return;
    }
    if (!data.is_object())
        return;
    // Instance references are not stored, as they name a live object and not something to load.
    // Like plain objects, they only have their members searched. A reference that is stored is not
    // searched any deeper.
    if (!IsAssetReference(data) || data.contains("instance")) {
        for (auto it = data.begin(); it != data.end(); ++it)
            Visit(it.value(), home, depth + 1);
        return;
    }
    std::string key = ReferenceKey(data);
    // The first lookup of a key stands, even one that found nothing, so repeated references cost
    // one search per set.
    if (entries_.count(key))
        return;
    std::vector<Handle<Asset>> found;
    if (data.contains("resource")) {
        if (Asset* asset = Resources::Load(data.at("resource").get<std::string>()))
            found.emplace_back(asset);
    } else {
        // One asset per kind, from the first bundle in search order that has one.
        const std::string name = data.at("asset").get<std::string>();
        // If the first bundle has the name as kind P and the second as P and Q, the result is P
        // from the first and Q from the second. A kind counts as seen only once its load
        // succeeded, so after a failed load a later bundle can still supply it.
        std::vector<std::string> kinds;
        for (auto& bundle : BundlesFor(data, home)) {
            for (const BundleEntryInfo& entry : bundle->entries()) {
                if (!EqualsIgnoreAsciiCase(entry.name, name))
                    continue;
                bool seen = false;
                for (const auto& k : kinds)
                    seen = seen || k == entry.kind;
                const AssetKindInfo* kind = AssetKinds::Find(entry.kind);
                if (seen || !kind)
                    continue;
                if (Asset* asset = bundle->LoadAsset(name, kind->type())) {
                    kinds.push_back(entry.kind);
                    found.emplace_back(asset);
                }
            }
        }
    }
    entries_.emplace(std::move(key), std::move(found));
}

Asset* ResolvedReferences::Find(const Json& reference, const std::type_info& wanted) const {
    if (entries_.empty() || !IsAssetReference(reference))
        return nullptr;
    auto it = entries_.find(ReferenceKey(reference));
    if (it == entries_.end())
        return nullptr;
    // Several kinds may share the name, so the first live asset that fits the wanted class is
    // taken. Assets that died since Collect are passed over, and null lets the caller resolve the
    // reference afresh.
    for (const auto& handle : it->second)
        if (Asset* asset = handle.get(); asset && asset->kind() && asset->kind()->IsA(wanted))
            return asset;
    return nullptr;
}

void ResolvedReferences::AppendTo(std::vector<const Asset*>& out) const {
    for (const auto& [key, assets] : entries_)
        for (const auto& handle : assets)
            if (const Asset* asset = handle.get())
                out.push_back(asset);
}

AssetResolver ResolvedReferences::Resolver() const {
    // The resolver captures this, so it must not be used after the set is destroyed or moved
    // elsewhere.
    return [this](const Json& reference, const std::type_info& wanted) -> Object* {
        if (Asset* asset = Find(reference, wanted))
            return asset;
        return ResolveAssetReference(reference, wanted, nullptr);
    };
}

ResolutionScope::ResolutionScope(const ResolvedReferences& references) {
    Scopes().push_back(&references);
}

ResolutionScope::~ResolutionScope() {
    // This removes the top entry without checking whose it is, so scopes must end in the reverse
    // order of their start, as local variables do.
    Scopes().pop_back();
}

}  // namespace engine::detail
