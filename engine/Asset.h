#pragma once
// Assets: content objects that are not part of a scene (texts, templates, textures, materials,
// shaders, clips, records, scenes, and kinds added by the upper layers). Each has a name, an
// instance id from the one counter shared with scene objects, and a kind from the kind table
// (AssetKinds.h). The engine owns every asset: they are made by bundles, the resource store or
// Asset::Make, and end when they are unloaded (Resources::UnloadAsset, AssetBundle::Unload with
// all set, Object::Destroy) or swept (Resources::UnloadUnusedAssets).
//
// References: Handle<T> is weak (it reads none once the asset has ended); AssetRef<T> is strong
// (it also keeps the asset from the sweep, and reads none only after an explicit unload).
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "engine/Object.h"

namespace engine {

class AssetKindInfo;
namespace detail {
class AssetDatabase;
}

class Asset : public Object {
public:
    // Each asset class names the asset class it derives from, so the kind table knows the
    // is-a chain of every kind.
    using BaseAsset = void;

    // The kind this asset was made as; none only for classes that are not in the kind table.
    const AssetKindInfo* kind() const { return kind_; }
    // The kind's name ("texture"), or empty.
    const std::string& kindName() const;
    // Whether the asset is a T (the class or one derived from it).
    template <class T>
    bool Is() const {
        return dynamic_cast<const T*>(this) != nullptr;
    }
    // Whether the asset's kind is, or derives from, the named kind.
    bool IsKind(std::string_view kindName) const;

    // Assets this one refers to (a material's shader, a template's referenced assets): the
    // sweep keeps them while this asset stays.
    virtual void CollectDependencies(std::vector<const Asset*>& out) const;

    // Strong references held right now (for tests and the sweep).
    int strongReferenceCount() const { return strongRefs_; }

    // Makes an asset owned by the engine (loose: no bundle owns it), with its kind set from
    // the kind table. The usual way to make assets at run time, e.g. Asset::Make<Material>(...).
    template <class T, class... Args>
    static T* Make(Args&&... args) {
        auto owned = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T* raw = owned.get();
        Adopt(std::move(owned));
        return raw;
    }

    // Hands an asset made elsewhere (a decoder's result) to the engine, loose; sets its kind
    // from its class when none is set yet.
    static Asset* Adopt(std::unique_ptr<Asset> asset);

protected:
    explicit Asset(std::string name);
    // Unloading: the asset leaves the engine's tables, handles read none, memory is released
    // at the engine's next safe point.
    void DestroyNow() override;

private:
    friend class detail::AssetDatabase;
    friend class AssetKindInfo;

    const AssetKindInfo* kind_ = nullptr;
    int strongRefs_ = 0;
};

// Strong-reference bookkeeping by instance id (dead ids are ignored).
void RetainAssetById(std::int32_t id);
void ReleaseAssetById(std::int32_t id);

// A strong reference: while it names a live asset, the sweep keeps that asset. It reads none
// after the asset was unloaded explicitly. Copyable; main thread only.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    explicit AssetRef(T* asset) : handle_(asset) { RetainAssetById(handle_.id()); }
    AssetRef(const AssetRef& other) : handle_(other.handle_) { RetainAssetById(handle_.id()); }
    AssetRef(AssetRef&& other) noexcept : handle_(other.handle_) { other.handle_.reset(); }
    AssetRef& operator=(const AssetRef& other) {
        if (this != &other) {
            AssetRef copy(other);
            swap(copy);
        }
        return *this;
    }
    AssetRef& operator=(AssetRef&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.handle_;
            other.handle_.reset();
        }
        return *this;
    }
    ~AssetRef() { reset(); }

    T* get() const { return handle_.get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    Handle<T> handle() const { return handle_; }
    void reset() {
        ReleaseAssetById(handle_.id());
        handle_.reset();
    }
    void swap(AssetRef& other) noexcept { std::swap(handle_, other.handle_); }

    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.handle_ == b.handle_; }
    friend bool operator==(const AssetRef& a, std::nullptr_t) { return !a; }

private:
    Handle<T> handle_;
};

}  // namespace engine
