#pragma once
// What the older stack's bundle loader offers: one bundle of a VersionBundle record brought
// into memory and the assets served from it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/Asset.h"
#include "engine/AssetBundle.h"
#include "engine/Bytes.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "legacy/VersionBundleConfig.h"

class IBundleLoader {
public:
    using Callback = std::function<void()>;
    using TemplateCallback = std::function<void(engine::ObjectTemplate*)>;

    virtual ~IBundleLoader() = default;
    virtual const VersionBundle& versionBundle() const = 0;
    virtual const std::shared_ptr<engine::AssetBundle>& bundle() const = 0;
    virtual bool isLoadComplete() const = 0;
    virtual bool isLoadEnd() const = 0;
    virtual void Unload(bool unloadAllLoadedObjects) = 0;
    virtual void Load(Callback onComplete, Callback onError) = 0;
    virtual void WaitLoad(Callback onComplete, Callback onError) = 0;
    virtual float GetProgress() const = 0;
    virtual std::int32_t GetSize() const = 0;
    virtual std::int32_t GetBytesDownloaded() const = 0;
    virtual engine::Asset* GetAsset(const std::string& name, const std::type_info& type) = 0;
    template <class T>
    T* GetAsset(const std::string& name) {
        return dynamic_cast<T*>(GetAsset(name, typeid(T)));
    }
    virtual engine::ObjectTemplate* GetTemplate(const std::string& name) = 0;
    virtual engine::GameObject* GetNewInstance(const std::string& name) = 0;
    virtual void GetTemplateAsync(const std::string& name, TemplateCallback callback) = 0;
    virtual std::optional<engine::Bytes> GetBytes(const std::string& name) = 0;
    virtual std::optional<std::string> GetText(const std::string& name) = 0;
    // A type from a code module in the bundle; this build loads no code and answers none.
    virtual const std::type_info* GetClass(const std::string& typeName,
                                           const std::string& assetName) = 0;
};
