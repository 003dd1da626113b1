#pragma once
// The entry to assets for the scripts and the host. It builds asset paths from a type folder
// and a name, passes every load through the split-package gate (ISplitGate), offers typed
// getters that each end with their own release rule, makes instances of object templates at
// once or through a queue throttled per frame, parks recycled instances in pools per asset
// path (at most maxNum paths; idle pools are released), serves the script loader from the
// script bundles and serves shaders from the resident shader bundle.
//
// References: it stands on the cache (AssetMgr). Every instance it makes holds one reference
// of its asset path for as long as it is entered (_assets): parking keeps it, destroying the
// instance through the facade, releasing its pool, or finding it destroyed gives it back. A
// load that hands its caller nothing keeps no reference; a cancelled queued instantiation
// gives its reference back.
//
// Main thread only. All members are static.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/AssetMgr.h"
#include "engine/Bytes.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "host/core/IClear.h"

namespace engine {
class AnimationClip;
class AnimatorController;
class AudioClip;
class GameObject;
class Material;
class Object;
class ObjectTemplate;
class Shader;
class Texture;
class Transform;
}  // namespace engine

namespace Core::Utilities {

class Resourcer {
public:
    using ObjectCallback = std::function<void(engine::GameObject*)>;
    using TemplateCallback = std::function<void(engine::ObjectTemplate*)>;

    // A queued template load.
    struct LoadQueueInfo : IClear {
        std::string queueLoadPath;
        AssetMgr::ResultCallback queueLoadAction;
        std::int32_t queueLoadUID = -1;
        void Clear() override {}
    };
    // A loaded template waiting to be instantiated.
    struct LoadInfo : IClear {
        std::string path;
        ObjectCallback onComplete;
        engine::Handle<engine::ObjectTemplate> template_;
        engine::Handle<engine::Transform> parent;
        engine::Vector3 localPosition;
        engine::Quaternion localRotation;
        engine::Vector3 localScale = engine::Vector3::one();
        std::int32_t uid = -1;
        void Clear() override {}
    };
    // A scheduled recycle.
    struct DelayDestroyInfo : IClear {
        float delay = 0;
        bool canPool = true;
        DelayDestroyInfo& Init(float delaySeconds, bool pool) {
            delay = delaySeconds;
            canPool = pool;
            return *this;
        }
        void Clear() override {}
    };

    Resourcer() = delete;

    // Settings (scripts may read and write them).
    static inline std::int32_t maxNum = 128;
    static inline float clearCacheTime = 180;
    static inline std::int32_t checkCacheFrame = 300;
    static inline bool useQueueLoad = true;
    static inline std::int32_t loadingMax = 3;
    static inline std::int32_t loadFrameDelay = 1;
    static inline std::int32_t instancesFrameDelay = 1;
    static inline std::int32_t delayRate = 1;
    // 1 / target frame rate + 0.01 seconds, taken at the first step.
    static inline float frameDelay = 0;
    static inline std::string pathFormat = "{0}/{1}";
    static inline std::string pathFormatAim = "animations/{0}{1}/animation/{2}";

    // State (readable by scripts and tests).
    static inline std::vector<std::string> _poolerKey;  // oldest first
    static inline std::vector<std::vector<engine::Handle<engine::Object>>> _pooler;
    static inline std::vector<float> _cacheUseTimes;
    static inline engine::Handle<engine::Transform> _instancePool;
    static inline std::unordered_map<std::int32_t, std::string> _assets;  // instance id → path
    static inline std::int32_t _checkCacheFrameCount = 0;
    static inline std::int32_t loadCount = 0;
    static inline std::int32_t _uid = 0;
    static inline std::int32_t instancesCount = 0;

    // The gate: with the split parts present, or a path that may load before them, the
    // cache's load (synchronous without a callback, else asynchronous with the id); otherwise
    // a warning, also in the host's error log, and nothing.
    template <class T>
    static T* GetAsset(std::string_view name, std::function<void(T*)> callback = {},
                       std::int32_t uid = -1) {
        if (!callback)
            return static_cast<T*>(_GateLoad(name, typeid(T)).asset);
        _GateLoadAsync(
            name, typeid(T),
            [callback = std::move(callback)](const AssetMgr::LoadResult& r) {
                callback(static_cast<T*>(r.asset));
            },
            uid);
        return nullptr;
    }

    // Typed getters (synchronous, through the gate).
    static std::optional<std::string> GetText(std::string_view type, std::string_view name);
    static std::optional<engine::Bytes> GetBytes(std::string_view type, std::string_view name);
    static engine::Texture* GetTexture(std::string_view type, std::string_view name, bool unload);
    static engine::Material* GetMaterial(std::string_view path);
    static engine::AnimationClip* GetAnim(std::string_view type, std::string_view name,
                                          std::string_view animDir = {});
    static engine::AnimatorController* GetController(std::string_view path);
    static engine::AudioClip* GetAudioClip(std::string_view path);
    // The caller holds the template's reference.
    static engine::ObjectTemplate* GetTemplate(std::string_view type, std::string_view name);

    // Instances, at once: a parked one, else a new one from the template.
    static engine::GameObject* _Reuse(std::string_view type, std::string_view name);
    static engine::GameObject* Get(std::string_view type, std::string_view name);
    static engine::GameObject* Get(std::string_view type, std::string_view name,
                                   const engine::Vector3& position,
                                   const engine::Quaternion& rotation);
    static engine::GameObject* Get(std::string_view type, std::string_view name,
                                   engine::Transform* parent);
    static engine::GameObject* Get(std::string_view type, std::string_view name,
                                   engine::Transform* parent, const engine::Vector3& localPosition,
                                   const engine::Quaternion& localRotation);
    static engine::GameObject* Get(std::string_view type, std::string_view name,
                                   engine::Transform* parent, const engine::Vector3& localPosition,
                                   const engine::Quaternion& localRotation,
                                   const engine::Vector3& localScale);
    static engine::GameObject* GetPure(std::string_view type, std::string_view name);

    // Instances, asynchronously: a parked one at once (answer -1), else a request id; the
    // template load waits in the load queue and the instantiation in the instance queue.
    static std::int32_t GetAsync(std::string_view type, std::string_view name,
                                 ObjectCallback onComplete);
    static std::int32_t GetAsync(std::string_view type, std::string_view name,
                                 engine::Transform* parent, ObjectCallback onComplete);
    static std::int32_t GetAsync(std::string_view type, std::string_view name,
                                 engine::Transform* parent, const engine::Vector3& localPosition,
                                 const engine::Quaternion& localRotation,
                                 const engine::Vector3& localScale, ObjectCallback onComplete);
    static std::int32_t _ReuseAsync(std::string_view type, std::string_view name,
                                    ObjectCallback onComplete, engine::Transform* parent,
                                    const engine::Vector3& localPosition,
                                    const engine::Quaternion& localRotation,
                                    const engine::Vector3& localScale);
    static std::int32_t GetTemplateAsync(std::string_view type, std::string_view name,
                                         TemplateCallback onComplete, std::int32_t uid = -1);
    static std::int32_t GetUID();
    // Removes every queued load and instantiation with the id and cancels it in the cache;
    // its completion never runs. -1 is ignored.
    static void RemoveAsync(std::int32_t uid);
    // One throttled instantiation.
    static void Instantiate();

    // Recycling.
    static void Recycle(std::string_view path);
    static void Recycle(std::string_view path, std::int32_t num);
    static void Recycle(std::string_view path, bool full);
    static void Recycle(engine::Object* object, bool canPool = true, bool destroy = true);
    static void RecycleDelay(engine::Object* object, float delay, bool canPool = true);
    static void timerHandler(float seconds);
    static void AddAssetRef(std::string_view path, engine::Object* object);
    static void RemoveAssetRef(engine::Object* object);

    // Pools.
    static engine::Object* GetForPool(std::string_view path);
    static void AddToPool(engine::Object* object, std::string_view path);
    static std::int32_t GetCacheIndex(std::string_view key);
    static void ClearCache(std::int32_t index);
    static void ClearCache(std::string_view key);
    static void ClearCacheAll();

    // Plain copies: neither pooled nor counted.
    static engine::GameObject* Clone(const engine::ObjectTemplate* original);
    static engine::GameObject* Clone(const engine::ObjectTemplate* original,
                                     const engine::Vector3& position,
                                     const engine::Quaternion& rotation);
    static engine::GameObject* Clone(const engine::ObjectTemplate* original,
                                     engine::Transform* parent);
    static engine::GameObject* Clone(const engine::ObjectTemplate* original,
                                     engine::Transform* parent,
                                     const engine::Vector3& localPosition,
                                     const engine::Quaternion& localRotation);
    static engine::GameObject* Clone(const engine::ObjectTemplate* original,
                                     engine::Transform* parent,
                                     const engine::Vector3& localPosition,
                                     const engine::Quaternion& localRotation,
                                     const engine::Vector3& localScale);

    // Script bytes of a script bundle ("lua/lua", "config/config"). Two scripts of one bundle
    // are told apart by their folders: the name's folders pick among scripts with the same
    // file name, and a name that still fits several is refused with an error.
    static std::optional<std::string> GetLua(std::string_view bundlePath,
                                             std::string_view fileName);
    static void ClearLuaBytes();
    static engine::Bytes encode(engine::Bytes bytes) { return bytes; }
    static engine::Bytes decode(engine::Bytes bytes) { return bytes; }

    // Shaders of the resident shader bundle "shader/shader".
    static void WarmupShader();
    static engine::Shader* GetShader(std::string_view name);
    static bool hasShaderTable();

    // Once per frame, right after the cache's step.
    static void Step();
    // The cache's full reset calls it: the pool root with every parked instance, the pools,
    // both queues, the script and shader tables and the instance paths go (the cache unloads
    // everything right after, so no reference is given back here).
    static void Clear();
    static void ClearQueueLoad();
    // Also gives back the references the queued instantiations hold.
    static void ClearQueueInstance();
    // Forgets every instance path without releasing anything.
    static void ClearAsset();

    // Queue and schedule sizes, for tests.
    static std::size_t queuedLoadCount();
    static std::size_t queuedInstanceCount();
    static std::size_t scheduledRecycleCount();

private:
    static AssetMgr::LoadResult _GateLoad(std::string_view path, const std::type_info& kind);
    static void _GateLoadAsync(std::string_view path, const std::type_info& kind,
                               AssetMgr::ResultCallback callback, std::int32_t uid);
    static bool _GateOpen(std::string_view path);
    static AssetMgr::ResultCallback _TemplateAnswer(std::string path, TemplateCallback onComplete);
    static std::int32_t _QueueTemplateLoad(std::string path, AssetMgr::ResultCallback action,
                                           std::int32_t uid);
    static void _ReleaseDeadInstances();
    static void _IdleCheck();
};

}  // namespace Core::Utilities
