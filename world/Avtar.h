#pragma once
// One character assembled from interchangeable skinned parts on one skeleton: the parts are
// combined into a single skinned mesh renderer on the skeleton, each part's bones bound by
// name; clips play through an override controller, loaded on demand and counted across all
// characters; character shaders swap to x-ray or interface variants. The asset cache calls
// the class-wide Clear when it is emptied (AssetMgr::SetPartCacheClear, see InstallLinks).
// Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "luabind/Ref.h"

class Avtar : public engine::MonoBehaviour {
public:
    struct SkinMeshInfo {
        std::string skinMeshName;
        std::vector<engine::Handle<engine::Material>> materials;
        engine::Handle<engine::Mesh> mesh;
        std::vector<std::string> bonesName;
        std::string rootBone;
        void Clear();
    };
    using ControllerMap = std::map<std::string, engine::Handle<engine::AnimatorOverrideController>>;

    static constexpr const char* pathFormat = "{0}/{1}";
    static constexpr const char* pathFormatAim = "Animations/{0}/Animation/{1}";
    static std::map<std::string, std::int32_t> allClipsCount;
    static std::map<std::string, std::shared_ptr<ControllerMap>> allControllers;
    static std::map<const ControllerMap*, std::int32_t> allControllersCount;
    static const std::vector<std::string> stayAnimTypes;
    static bool initShader;

    engine::Handle<engine::GameObject> skeleton;
    std::vector<engine::Handle<engine::Transform>> allChildTs;
    std::vector<SkinMeshInfo> skmrInfos;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::AnimatorOverrideController> controller;
    std::shared_ptr<ControllerMap> controllers;  // never filled
    std::map<std::string, engine::Handle<engine::AnimationClip>> animationClips;
    std::string type;
    std::string animDir;
    luabind::Function onEnable;
    std::string m_disActName;

    void SetSkeleton(engine::GameObject* skeleton);
    void ChangeSkinnedMesh(const std::string& name, engine::GameObject* templateObject,
                           bool generate);
    void RemoveSkinMeshInfo(const std::string& name, bool generate);
    void Generate();
    void SetAnimation(engine::Animator* animator, const std::string& type,
                      const std::string& animDir);
    static void SetAnimatorController(engine::Animator* animator, const std::string& path);
    bool LoadAnimation(const std::string& name);
    bool PlayAnimation(const std::string& name);
    bool PlayAnimationMix(const std::string& name, float seconds);
    float GetAnimationNormalizedTime() const;
    static engine::BoxCollider* InitBoxCollider(engine::GameObject* go, engine::Renderer* renderer);
    static void ChangeShader(engine::GameObject* go, const std::string& kind);
    static void Clear();
    // Fills the asset cache's part-cache clear with Clear.
    static void InstallLinks();

    // The combined mesh the last rebuild made (destroyed by the next one).
    engine::Mesh* combinedMesh() const { return combined_.get(); }

    void OnEnable() override;
    void OnDestroy() override;

private:
    bool Play(const std::string& name, float fadeSeconds);
    static std::string ClipKey(const std::string& type, const std::string& name);
    static std::string AimPath(const std::string& type, const std::string& name);
    static void CountRule(const std::string& type, const std::shared_ptr<ControllerMap>& map);
    static void ClearType(const std::string& type);

    engine::Handle<engine::Mesh> combined_;
};
