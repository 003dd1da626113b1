/*
 * Gathers parts as mesh, material and bone-name records, then binds them to a skeleton in
 * Generate, which needs SetSkeleton to have run first. Animation goes from SetAnimation through
 * Play to LoadAnimation, which fills the character's own clip map and raises a count shared by the
 * class. Play on an inactive object just stores the name, and OnEnable starts it later. OnDestroy
 * gives the counts back and recycles a clip when its last user goes. The shader handles and the
 * controller tables are also class-wide, and Clear resets them.
 */
#include "world/Avtar.h"

#include <algorithm>
#include <stdexcept>

#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "engine/ComponentRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "host/core/Logger.h"
#include "luabind/DebugLog.h"
#include "luabind/Luabind.h"
#include "world/WorldLog.h"

ENGINE_COMPONENT(Avtar, "Avtar");

using Core::Utilities::Resourcer;
using engine::Handle;

// Keyed by ClipKey, with one count per character that has loaded the clip. An entry that falls to
// zero stays in the map and counts up again from there.
std::map<std::string, std::int32_t> Avtar::allClipsCount;
std::map<std::string, std::shared_ptr<Avtar::ControllerMap>> Avtar::allControllers;
// Keyed by the address of a map in allControllers, so both entries have to go together.
std::map<const Avtar::ControllerMap*, std::int32_t> Avtar::allControllersCount;
// ClearType leaves these types alone, even when the whole class is cleared.
const std::vector<std::string> Avtar::stayAnimTypes = {"m_d_c_00", "m_g_c_00", "f_s_c_00",
                                                       "f_j_c_00"};
bool Avtar::initShader = false;

namespace {

// The x-ray and interface variants, fetched on the first shader swap.
constexpr std::array<const char*, 7> kShaderNames = {
    "GameX/Hero_X",        "GameX/Entity/Ride_X",  "GameX/Entity/SphereRealm_X",
    "GameX/Hero_UI",       "GameX/Entity/Ride_UI", "GameX/Entity/SphereRealm_UI",
    "GameX/Entity/Wing_UI"};
std::array<Handle<engine::Shader>, 7>& Shaders() {
    static std::array<Handle<engine::Shader>, 7> shaders;
    return shaders;
}

// One row of the swap table: a material whose shader is from1 or from2 gets shader number to when
// the requested kind matches.
struct Swap {
    const char* kind;
    const char* from1;
    const char* from2;  // may be null
    int to;             // index into kShaderNames
};
// The last column depends on the order of kShaderNames. For kind "ui", a material on
// "GameX/Hero_X" matches the row ending in 3 and gets "GameX/Hero_UI". The wing has no "x" row, so
// that request leaves its shader as it is.
constexpr Swap kSwaps[] = {
    {"x", "GameX/Hero", "GameX/Hero_UI", 0},
    {"x", "GameX/Entity/Ride", "GameX/Entity/Ride_UI", 1},
    {"x", "GameX/Entity/SphereRealm", "GameX/Entity/SphereRealm_UI", 2},
    {"ui", "GameX/Hero", "GameX/Hero_X", 3},
    {"ui", "GameX/Entity/Ride", "GameX/Entity/Ride_X", 4},
    {"ui", "GameX/Entity/SphereRealm", "GameX/Entity/SphereRealm_X", 5},
    {"ui", "GameX/Entity/Wing", nullptr, 6},
};

engine::SkinnedMeshRenderer* FindSkinned(engine::GameObject* go) {
    if (!go)
        return nullptr;
    return go->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
}

}  // namespace

void Avtar::SkinMeshInfo::Clear() {
    skinMeshName.clear();
    materials.clear();
    mesh.reset();
    bonesName.clear();
    rootBone.clear();
}

// Key of the shared clip count: type "a" and clip "run" give "a/run".
std::string Avtar::ClipKey(const std::string& t, const std::string& name) {
    return t + "/" + name;
}

// Path under which a clip is recycled: type "a" and clip "run" give "Animations/a/Animation/run".
// It differs from the count key, so the two cannot be exchanged.
std::string Avtar::AimPath(const std::string& t, const std::string& name) {
    return "Animations/" + t + "/Animation/" + name;
}

void Avtar::InstallLinks() {
    Core::AssetMgr::SetPartCacheClear(&Avtar::Clear);
}

// Takes a snapshot of the transforms under the skeleton. Generate searches this list for bones, so
// transforms added later are not found until this is called again.
void Avtar::SetSkeleton(engine::GameObject* go) {
    skeleton = go;
    allChildTs.clear();
    if (go)
        for (engine::Transform* t : go->GetComponentsInChildren<engine::Transform>(true))
            allChildTs.emplace_back(t);
}

void Avtar::ChangeSkinnedMesh(const std::string& name, engine::GameObject* templateObject,
                              bool generate) {
    // The old part goes first, so a name occurs at most once, and without a rebuild, since one
    // follows below if asked for. The old part is gone even when the template turns out to have no
    // renderer.
    RemoveSkinMeshInfo(name, false);
    engine::SkinnedMeshRenderer* renderer = FindSkinned(templateObject);
    if (!renderer) {
        Solvane::Scene::WorldLogError("Avtar.ChangeSkinnedMesh: the template of part '" + name +
                                      "' has no skinned mesh renderer; no part is added");
    } else {
        SkinMeshInfo info;
        info.skinMeshName = name;
        info.mesh = renderer->sharedMesh;
        info.materials = renderer->sharedMaterials();
        // Names are stored instead of transforms because these bones belong to the template;
        // Generate looks up their counterparts in the skeleton.
        for (const auto& bone : renderer->bones)
            info.bonesName.push_back(bone ? bone->gameObject()->name() : std::string());
        if (engine::Transform* root = renderer->rootBone.get())
            info.rootBone = root->gameObject()->name();
        // A replaced part moves to the end of the list, and this order decides the order of
        // meshes, materials and bones in Generate.
        skmrInfos.push_back(std::move(info));
    }
    if (generate)
        Generate();
}

void Avtar::RemoveSkinMeshInfo(const std::string& name, bool generate) {
    auto it = std::find_if(skmrInfos.begin(), skmrInfos.end(),
                           [&](const SkinMeshInfo& i) { return i.skinMeshName == name; });
    if (it != skmrInfos.end()) {
        it->Clear();
        skmrInfos.erase(it);
    }
    if (generate)
        Generate();
}

// Rebuilds the skeleton's renderer from the current parts. With no parts or no skeleton it returns
// early, so removing the last part leaves the renderer as the previous rebuild set it.
void Avtar::Generate() {
    engine::GameObject* skel = skeleton.get();
    if (skmrInfos.empty() || !skel)
        return;
    auto* renderer = skel->GetComponent<engine::SkinnedMeshRenderer>();
    if (!renderer)
        renderer = skel->AddComponent<engine::SkinnedMeshRenderer>();
    renderer->updateWhenOffscreen = true;
    engine::Mesh* mesh = nullptr;
    std::vector<Handle<engine::Material>> materials;
    if (skmrInfos.size() > 1) {
        std::vector<engine::Mesh::CombineInstance> entries;
        // Meshes and materials are collected in part order, and the bones below follow the same
        // order. Parts with 30 and 20 bones, all found, give 50 entries, the second part's
        // starting at index 30.
        for (const auto& info : skmrInfos) {
            entries.push_back({info.mesh, 0});
            materials.insert(materials.end(), info.materials.begin(), info.materials.end());
        }
        // The previous combined mesh is this character's own: it goes before a new one.
        if (engine::Mesh* previous = combined_.get())
            engine::Object::Destroy(previous);
        mesh = engine::Mesh::CombineMeshes(entries, false, false);
        combined_ = mesh;
    } else {
        // A single part uses its source mesh directly. It is not stored in combined_, so neither a
        // later rebuild nor OnDestroy destroys a mesh this character did not make.
        mesh = skmrInfos.front().mesh.get();
        materials = skmrInfos.front().materials;
        if (engine::Mesh* previous = combined_.get())
            engine::Object::Destroy(previous);
        combined_.reset();
    }
    std::vector<Handle<engine::Transform>> bones;
    for (const auto& info : skmrInfos) {
        for (const auto& boneName : info.bonesName) {
            // The first transform with the name wins. A bone used by two parts is listed twice,
            // once for each, because the parts' bone lists are joined and not merged.
            for (const auto& t : allChildTs) {
                engine::Transform* transform = t.get();
                if (transform && transform->gameObject()->name() == boneName) {
                    bones.emplace_back(transform);
                    break;
                }
            }
        }
    }
    // The instance materials of the previous build are released before the shared list they belong
    // to is replaced.
    renderer->DestroyInstanceMaterials();
    renderer->SetSharedMaterials(std::move(materials));
    renderer->bones = std::move(bones);
    renderer->sharedMesh = mesh;
    renderer->quality = engine::SkinQuality::Bone4;
    renderer->updateWhenOffscreen = false;
}

// Has to run before Play, which refuses to work without a controller. The type should stay the
// same while clips are loaded, since OnDestroy builds the count keys from its current value.
void Avtar::SetAnimation(engine::Animator* a, const std::string& t, const std::string& dir) {
    animator = a;
    type = t;
    animDir = dir;
    if (!a)
        return;
    // An override controller already on the animator is kept, along with the clips set on it;
    // otherwise a new one wraps the animator's present controller.
    if (auto* existing = a->overrideController()) {
        controller = existing;
        return;
    }
    auto* base = dynamic_cast<engine::AnimatorController*>(a->runtimeAnimatorController());
    auto* made = engine::AnimatorOverrideController::Create(base);
    a->SetRuntimeAnimatorController(made);
    controller = made;
}

void Avtar::SetAnimatorController(engine::Animator* a, const std::string& path) {
    if (a)
        a->SetRuntimeAnimatorController(Resourcer::GetController(path));
}

bool Avtar::LoadAnimation(const std::string& name) {
    // A clip already in the map is not counted again, so one character adds at most one to its
    // shared count.
    if (animationClips.count(name))
        return true;
    engine::AnimationClip* clip = Resourcer::GetAnim(type, name, animDir);
    if (!clip)
        return false;
    if (auto* c = controller.get()) {
        try {
            c->SetClip(name, clip);
        } catch (const std::exception& e) {
            // A failed SetClip is logged and the clip still counts as loaded, so the count raised
            // below is matched by the one OnDestroy takes off.
            Solvane::Scene::WorldLogError(std::string("Avtar.LoadAnimation: ") + e.what());
        }
    }
    animationClips[name] = clip;
    ++allClipsCount[ClipKey(type, name)];
    return true;
}

// A negative fadeSeconds means start at once; zero or more goes through CrossFade. True means the
// clip is loaded and the request accepted, which includes a request held for later.
bool Avtar::Play(const std::string& name, float fadeSeconds) {
    if (!controller) {
        luabind::DebugLog::Error("需要先调用SetAnimation设置动画控制器");
        return false;
    }
    if (!LoadAnimation(name)) {
        luabind::DebugLog::Warning("Avtar: the clip '" + name + "' of type '" + type +
                                   "' cannot be loaded; nothing plays");
        return false;
    }
    if (gameObject()->activeInHierarchy()) {
        if (engine::Animator* a = animator.get()) {
            if (fadeSeconds < 0) {
                a->Play(name, 0, 0);
            } else {
                a->CrossFade(name, fadeSeconds);
                a->Advance(0);
            }
        }
    } else {
        // Only the latest request is held; OnEnable plays it.
        m_disActName = name;
    }
    return true;
}

bool Avtar::PlayAnimation(const std::string& name) {
    return Play(name, -1);
}

bool Avtar::PlayAnimationMix(const std::string& name, float seconds) {
    // Negative times become 0, because a negative value would select the immediate start in Play.
    return Play(name, seconds < 0 ? 0 : seconds);
}

float Avtar::GetAnimationNormalizedTime() const {
    engine::Animator* a = animator.get();
    // -1 tells the caller that there is no time to read.
    if (!a || !gameObject()->activeInHierarchy())
        return -1;
    return a->normalizedTime();
}

// An existing collider is returned whatever the renderer is. A new one is refused only when the
// extents are zero on all axes, so a flat renderer with extents (1, 0, 1) still gets one.
engine::BoxCollider* Avtar::InitBoxCollider(engine::GameObject* go, engine::Renderer* renderer) {
    if (!go)
        return nullptr;
    if (auto* box = go->GetComponent<engine::BoxCollider>())
        return box;
    if (!renderer || renderer->bounds().extents == engine::Vector3::zero())
        return nullptr;
    return go->AddComponent<engine::BoxCollider>();
}

void Avtar::ChangeShader(engine::GameObject* go, const std::string& kind) {
    auto& shaders = Shaders();
    if (!initShader) {
        for (std::size_t i = 0; i < kShaderNames.size(); ++i)
            shaders[i] = Resourcer::GetShader(kShaderNames[i]);
        // Set whatever the fetches returned, so a shader that was not found is not asked for again
        // until Clear resets the flag.
        initShader = true;
    }
    if (!go)
        return;
    engine::Renderer* renderer = go->GetComponentInChildren<engine::Renderer>(true);
    if (!renderer)
        return;
    auto swap = [&](engine::Material* m) {
        engine::Shader* current = m ? m->shader() : nullptr;
        if (!current)
            return;
        const std::string& name = current->name();
        for (const Swap& s : kSwaps) {
            if (kind != s.kind)
                continue;
            if (name == s.from1 || (s.from2 && name == s.from2)) {
                // Without the target shader the material keeps its current one.
                if (engine::Shader* to = shaders[std::size_t(s.to)].get())
                    m->SetShader(to);
                return;
            }
        }
    };
    if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(renderer)) {
        for (const auto& m : skinned->materials())
            swap(m.get());
    } else {
        // Other renderers have their shared material changed, so the swap shows wherever that
        // material is used.
        swap(renderer->sharedMaterial().get());
    }
}

// Takes one user off the map's count and clears the type when none is left. An empty type, a null
// map or a map without a count changes nothing.
void Avtar::CountRule(const std::string& t, const std::shared_ptr<ControllerMap>& map) {
    if (t.empty() || !map)
        return;
    auto it = allControllersCount.find(map.get());
    if (it == allControllersCount.end())
        return;
    if (--it->second <= 0)
        ClearType(t);
}

void Avtar::ClearType(const std::string& t) {
    if (std::find(stayAnimTypes.begin(), stayAnimTypes.end(), t) != stayAnimTypes.end())
        return;
    auto it = allControllers.find(t);
    if (it == allControllers.end() || !it->second)
        return;
    // This copy keeps the map alive after allControllers drops its own reference.
    const std::shared_ptr<ControllerMap> map = it->second;
    for (auto& [clipName, c] : *map) {
        Resourcer::Recycle(std::string_view(AimPath(t, clipName)));
        if (auto* o = c.get())
            engine::Object::Destroy(o);
    }
    map->clear();
    // The count goes along with the map; a stale address could otherwise match a new map allocated
    // in the same place.
    allControllersCount.erase(map.get());
    allControllers.erase(t);
}

void Avtar::Clear() {
    // The names are copied first because ClearType erases from allControllers, which would
    // invalidate the iterator of a direct loop.
    std::vector<std::string> types;
    for (const auto& [t, map] : allControllers)
        types.push_back(t);
    for (const auto& t : types)
        ClearType(t);
    // Makes the next ChangeShader fetch the shader handles again.
    initShader = false;
}

void Avtar::OnEnable() {
    if (onEnable.Alive())
        onEnable.Call();
    if (!m_disActName.empty()) {
        if (engine::Animator* a = animator.get()) {
            a->Play(m_disActName, 0);
            // Cleared only once an animator has received it; without one the name waits for the
            // next enable.
            m_disActName.clear();
        }
    }
}

void Avtar::OnDestroy() {
    // Runs before type is cleared, since both the key and the path need it. If two characters
    // loaded a clip, the first to go lowers its count to 1 and the second to 0, which recycles it.
    for (const auto& [name, clip] : animationClips) {
        auto it = allClipsCount.find(ClipKey(type, name));
        if (it == allClipsCount.end())
            continue;
        if (--it->second == 0)
            Resourcer::Recycle(std::string_view(AimPath(type, name)));
    }
    animationClips.clear();
    CountRule(type, controllers);
    for (auto& info : skmrInfos)
        info.Clear();
    skmrInfos.clear();
    // Only the combined mesh belongs to this character; the meshes and materials of the parts just
    // lose their handles.
    if (engine::Mesh* mesh = combined_.get())
        engine::Object::Destroy(mesh);
    skeleton.reset();
    type.clear();
    allChildTs.clear();
    animator.reset();
    controller.reset();
    controllers.reset();
    onEnable.Dispose();
    m_disActName.clear();
}
