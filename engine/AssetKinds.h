#pragma once
// The open table of asset kinds. Each kind has a name (the bundle index and source files use
// it), the C++ class of its assets with that class's is-a chain, and a decoder that makes an
// asset from its payload bytes. The engine defines text, template, texture, material, shader,
// audioClip, animationClip, animatorController, record and scene; upper layers add their own
// (the toolkit's font and atlas) with AssetKinds::Define, without the engine knowing them.
//
//   engine::AssetKinds::Define<toolkit::Font>("font", &toolkit::DecodeFont);
//
// Kind names are unique ignoring ASCII case. Definitions happen at start-up, on the main thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/Asset.h"

namespace engine {

class AssetBundle;

// What a decoder gets: the asset's name and source path, its payload, where it came from (for
// log lines and for resolving references to sibling assets of the same bundle).
struct AssetPayload {
    std::string name;
    std::string path;
    std::string_view bytes;
    std::string what;                     // "bundle 'ui', asset 'Login'"
    const AssetBundle* bundle = nullptr;  // none for the resource store
};

// Answers the asset, or none with the reason in error.
using AssetDecoder =
    std::function<std::unique_ptr<Asset>(const AssetPayload& payload, std::string& error)>;

class AssetKindInfo {
public:
    const std::string& name() const { return name_; }
    std::type_index type() const { return chain_.front(); }
    // Whether assets of this kind are of the wanted class (their own class or a base of it).
    bool IsA(const std::type_info& wanted) const;
    bool IsA(const AssetKindInfo& other) const { return IsA(other.chain_.front()); }
    bool IsA(std::type_index wanted) const;

    std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error) const;

private:
    friend class AssetKinds;
    std::string name_;
    std::vector<std::type_index> chain_;  // the class first, then its bases up to Object
    AssetDecoder decoder_;
};

class AssetKinds {
public:
    // By name, ignoring ASCII case; none when unknown.
    static const AssetKindInfo* Find(std::string_view name);
    // The kind whose class is exactly this one; none when no kind has it.
    static const AssetKindInfo* ForType(const std::type_info& type);
    static std::vector<const AssetKindInfo*> All();

    // Defines a kind (or replaces the decoder of a kind defined for the same class). A name
    // taken by a kind of another class is refused with an error line.
    template <class T>
    static const AssetKindInfo* Define(std::string name, AssetDecoder decoder) {
        static_assert(std::is_base_of_v<Asset, T>, "asset kinds derive from engine::Asset");
        std::vector<std::type_index> chain;
        AppendChain<T>(chain);
        return DefineKind(std::move(name), std::move(chain), std::move(decoder));
    }

private:
    template <class T>
    static void AppendChain(std::vector<std::type_index>& chain) {
        chain.emplace_back(typeid(T));
        if constexpr (std::is_same_v<T, Asset>) {
            chain.emplace_back(typeid(Object));
        } else {
            using Base = typename T::BaseAsset;
            static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>,
                          "an asset class declares `using BaseAsset = <its asset base>;`");
            AppendChain<Base>(chain);
        }
    }
    static const AssetKindInfo* DefineKind(std::string name, std::vector<std::type_index> chain,
                                           AssetDecoder decoder);
};

}  // namespace engine
