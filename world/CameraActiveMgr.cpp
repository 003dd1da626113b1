/*
 * Shows and hides registered scene objects by testing their boxes against the camera's frustum
 * planes. Registration measures an object's box and appends to two parallel lists, gos and
 * actives, where one index means the same object in both. UpdateAll and Update need a camera; they
 * refresh the shared planes, then walk the records from last to first and end in Apply, which
 * calls a script handler or switches the object. EnableType reaches Apply without camera or
 * planes. TestPlanesAABB reads the planes the latest update left behind, so its answer is only as
 * fresh as that update.
 */
#include "world/CameraActiveMgr.h"

#include <unordered_map>
#include <utility>

#include "engine/physics/BoxCollider.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Renderer.h"
#include "host/core/Logger.h"
#include "luabind/DebugLog.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "world/CameraActiveUtil.h"

namespace Core {

std::int32_t CameraActiveMgr::maxActive = 512;
engine::Handle<engine::Camera> CameraActiveMgr::cameraer;
std::array<engine::Plane, 6> CameraActiveMgr::planes;
std::vector<engine::Handle<engine::GameObject>> CameraActiveMgr::gos;
std::vector<CameraActiveMgr::ActiveInfo> CameraActiveMgr::actives;
std::map<std::int32_t, luabind::Function> CameraActiveMgr::handlers;

namespace {

std::string ObjectText(engine::GameObject* go) {
    return go ? go->name() : std::string("null");
}

}  // namespace

// A camera that is already set and alive is kept, so Clear or SetCamera(nullptr) must come first
// to force a new choice. The main camera is preferred; failing that, the last camera in the
// engine's list that clears to the skybox wins.
void CameraActiveMgr::InitScene() {
    if (cameraer)
        return;
    cameraer = engine::Camera::main();
    if (cameraer)
        return;
    const auto cameras = engine::Camera::allCameras();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        if ((*it)->clearFlags() == engine::CameraClearFlags::Skybox) {
            cameraer = *it;
            return;
        }
    }
}

void CameraActiveMgr::SetCamera(engine::Camera* camera) {
    cameraer = camera;
}

void CameraActiveMgr::SetHandler(std::int32_t type, const luabind::Function& handler) {
    auto it = handlers.find(type);
    if (it != handlers.end()) {
        if (it->second == handler)
            return;
        // The old handler leaves the map before it is disposed, so a lookup can't return a
        // disposed function. Passing the same handler again returns earlier, which keeps the one
        // in use from being disposed.
        luabind::Function old = std::move(it->second);
        handlers.erase(it);
        old.Dispose();
    }
    if (handler.Alive())
        handlers.emplace(type, handler);
}

bool CameraActiveMgr::Registered(engine::GameObject* go) {
    for (const auto& h : gos)
        if (h == go)
            return true;
    return false;
}

// Tries three sources in turn. Renderer bounds count only when both centre and size are nonzero.
// Next comes the box collider, scaled but not rotated: size (2,1,1) under scale (3,1,1) gives
// (6,1,1). The last resort is a one-unit box at the object's position.
engine::Bounds CameraActiveMgr::GetBounds(engine::GameObject* go) {
    if (!go)
        return {};
    if (auto* renderer = go->GetComponentInChildren<engine::Renderer>()) {
        const engine::Bounds b = renderer->bounds();
        if (b.center != engine::Vector3::zero() && b.size() != engine::Vector3::zero())
            return b;
    }
    auto* t = go->transform();
    if (auto* box = go->GetComponent<engine::BoxCollider>())
        return engine::Bounds(t->position() + box->center(),
                              engine::Vector3::Scale(box->size(), t->lossyScale()));
    return engine::Bounds(t->position(), engine::Vector3::one());
}

// The box is measured once, here. A record without canMove is tested at this place for good, even
// if its object moves later.
CameraActiveMgr::ActiveInfo CameraActiveMgr::MakeRecord(engine::GameObject* go, std::int32_t type,
                                                        bool canMove) {
    ActiveInfo info;
    info.bounds = GetBounds(go);
    info.enable = true;
    info.type = type;
    info.canMove = canMove;
    info.go = go;
    if (canMove)
        info.trf = go->transform();
    return info;
}

void CameraActiveMgr::Append(engine::GameObject* go, std::int32_t type, bool canMove) {
    actives.push_back(MakeRecord(go, type, canMove));
    gos.emplace_back(go);
}

void CameraActiveMgr::AddActive(engine::GameObject* go, std::int32_t type, bool canMove) {
    if (!go || Registered(go) || static_cast<std::int64_t>(gos.size()) == maxActive)
        return;
    Append(go, type, canMove);
}

// Appending in reverse cancels out the reverse walk of the updates: a list a, b, c is stored as c,
// b, a and then visited as a, b, c.
void CameraActiveMgr::AddActives(const std::vector<engine::GameObject*>& list, std::int32_t type,
                                 bool canMove) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        engine::GameObject* go = *it;
        if (!go) {
            luabind::DebugLog::Warning("AddActives skips an entry that is not a scene object");
            continue;
        }
        // One duplicate ends the whole batch. Entries appended before it stay registered, and
        // those still to come are dropped.
        if (Registered(go)) {
            const std::string args[] = {ObjectText(go)};
            Logger::Write(Logger::Channel::Error,
                          Logger::Format("AddActives Exists, go={0}", args));
            return;
        }
        Append(go, type, canMove);
    }
    // The limit does not stop a batch: objects past maxActive stay registered, and the log gets
    // their names and counts.
    if (static_cast<std::int64_t>(gos.size()) > maxActive) {
        const std::string args[] = {NameSummary()};
        Logger::Write(Logger::Channel::Error,
                      Logger::Format("AddActives max,outprintGos={0}", args));
    }
}

void CameraActiveMgr::AddActives(const luabind::Table& table, std::int32_t type, bool canMove) {
    // Entries that are not live scene objects read as null and are skipped with a warning.
    std::vector<engine::GameObject*> list;
    const int n = table.Length();
    // A negative length would turn into a huge unsigned size, so it reserves nothing.
    list.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 1; i <= n; ++i)
        list.push_back(table.Get<engine::Handle<engine::GameObject>>(i).value_or(nullptr).get());
    AddActives(list, type, canMove);
}

// Both lists must shrink at the same index, or later records would pair with the wrong object.
void CameraActiveMgr::RemoveAt(std::size_t index) {
    gos.erase(gos.begin() + static_cast<std::ptrdiff_t>(index));
    actives.erase(actives.begin() + static_cast<std::ptrdiff_t>(index));
}

void CameraActiveMgr::RemoveActive(engine::GameObject* go) {
    if (!go)
        return;
    for (std::size_t i = gos.size(); i-- > 0;) {
        if (gos[i] == go) {
            RemoveAt(i);
            return;
        }
    }
}

const luabind::Function* CameraActiveMgr::FindHandler(std::int32_t type) {
    auto it = handlers.find(type);
    return it == handlers.end() ? nullptr : &it->second;
}

// A handler takes over completely: it is called on every pass, changed or not, and the object's
// active state is left to it. Without one, SetActive runs only when the state differs.
void CameraActiveMgr::Apply(engine::GameObject* go, bool visible,
                            const luabind::Function* handler) {
    if (handler) {
        // A copy: the handler may replace or remove itself while it runs.
        const luabind::Function call = *handler;
        call.Call(engine::Handle<engine::GameObject>(go), visible);
    } else if (go->activeSelf() != visible) {
        go->SetActive(visible);
    }
}

// For a movable record only the centre follows the transform; the size stays as measured at
// registration.
bool CameraActiveMgr::Visible(const ActiveInfo& info) {
    engine::Bounds box = info.bounds;
    if (info.canMove) {
        if (auto* t = info.trf.get())
            box.center = t->position();
    }
    return engine::GeometryUtility::TestPlanesAABB(planes, box);
}

bool CameraActiveMgr::HasCamera(const char* what) {
    if (cameraer)
        return true;
    luabind::DebugLog::Warning(std::string("CameraActiveMgr.") + what +
                               " without a camera changes nothing");
    return false;
}

// Walking backwards lets RemoveAt drop a destroyed object without skipping a record, since only
// visited ones shift down. Records a handler appends land behind the index and wait for the next
// pass.
void CameraActiveMgr::Walk(bool oneType, std::int32_t type) {
    const luabind::Function* typeHandler = oneType ? FindHandler(type) : nullptr;
    std::size_t i = actives.size();
    while (i > 0) {
        --i;
        // With i at 5, a handler that cuts the lists to 3 makes the next index 4 invalid; i is set
        // to 3 and the walk goes on at 2.
        if (i >= actives.size()) {  // a handler shortened the lists
            i = actives.size();
            continue;
        }
        // Copied, because a handler can reallocate or clear actives during the call.
        const ActiveInfo info = actives[i];
        if (!info.enable || (oneType && info.type != type))
            continue;
        engine::GameObject* go = info.go.get();
        if (!go) {
            RemoveAt(i);
            continue;
        }
        const bool visible = Visible(info);
        const luabind::Function* handler = oneType ? typeHandler : FindHandler(info.type);
        Apply(go, visible, handler);
        if (oneType)
            typeHandler = FindHandler(type);  // the handler may have replaced itself
    }
}

void CameraActiveMgr::UpdateAll() {
    if (!HasCamera("UpdateAll"))
        return;
    // Projection times view, in this order, maps world points to clip space, so the planes come
    // out in world space like the boxes.
    const engine::Matrix4x4 m = cameraer->projectionMatrix() * cameraer->worldToCameraMatrix();
    CameraActiveUtil::CalculateFrustumPlanes(planes.data(), planes.size(), m);
    Walk(false, 0);
}

void CameraActiveMgr::Update(std::int32_t type) {
    if (!HasCamera("Update"))
        return;
    const std::vector<engine::Plane> fresh =
        engine::GeometryUtility::CalculateFrustumPlanes(*cameraer);
    // The planes are shared by all types, so an update of one type also changes what
    // TestPlanesAABB answers.
    for (std::size_t k = 0; k < planes.size() && k < fresh.size(); ++k)
        planes[k] = fresh[k];
    Walk(true, type);
}

void CameraActiveMgr::EnableType(std::int32_t type, bool visible) {
    std::size_t i = actives.size();
    while (i > 0) {
        --i;
        if (i >= actives.size()) {
            i = actives.size();
            continue;
        }
        if (actives[i].type != type)
            continue;
        engine::GameObject* go = actives[i].go.get();
        if (!go) {
            RemoveAt(i);
            continue;
        }
        // Looked up again for each object, because the previous call may have replaced or removed
        // the type's handler.
        Apply(go, visible, FindHandler(type));
    }
}

bool CameraActiveMgr::TestPlanesAABB(engine::GameObject* go) {
    if (!go)
        return false;
    return TestPlanesAABB(GetBounds(go));
}

bool CameraActiveMgr::TestPlanesAABB(const engine::Bounds& bounds) {
    return engine::GeometryUtility::TestPlanesAABB(planes, bounds);
}

// Handlers, planes and maxActive survive this; only Reset drops them too.
void CameraActiveMgr::Clear() {
    cameraer.reset();
    gos.clear();
    actives.clear();
}

// Counts from the back and prints in reverse, so names come out by their last occurrence: objects
// a, b, a give "b-1,a-2,". Destroyed objects are counted under "null".
std::string CameraActiveMgr::NameSummary() {
    std::vector<std::pair<std::string, int>> counts;  // in the order first met
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = gos.size(); i-- > 0;) {
        engine::GameObject* go = gos[i].get();
        const std::string name = go ? go->name() : std::string("null");
        auto [it, added] = index.emplace(name, counts.size());
        if (added)
            counts.emplace_back(name, 0);
        ++counts[it->second].second;
    }
    std::string out;
    for (auto it = counts.rbegin(); it != counts.rend(); ++it)
        out += it->first + "-" + std::to_string(it->second) + ",";
    return out;
}

void CameraActiveMgr::Reset() {
    Clear();
    // Disposed before the map is cleared, since clearing alone would not call Dispose.
    for (auto& [type, handler] : handlers)
        handler.Dispose();
    handlers.clear();
    maxActive = 512;
    planes = {};
}

}  // namespace Core
