#pragma once
// The process-wide registry of scene objects shown and hidden by the camera's view. Each
// update tests every registered object's box against the camera's six frustum planes and
// shows or hides the object, or hands (object, visible) to the handler of its type. Objects
// destroyed meanwhile drop out. Main thread only; everything is driven by script calls.
//
// Handlers may add, remove or clear records while an update or EnableType walks them: the
// walk re-checks its index against the lists after every handler call.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Bounds.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Plane.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "luabind/Ref.h"

namespace Core {

class CameraActiveMgr {
public:
    struct ActiveInfo {
        engine::Bounds bounds;
        bool enable = true;
        std::int32_t type = 0;
        bool canMove = false;
        engine::Handle<engine::GameObject> go;
        engine::Handle<engine::Transform> trf;  // kept only when canMove
        void Clear() {}
    };

    static std::int32_t maxActive;

    static void InitScene();
    static void SetCamera(engine::Camera* camera);
    static engine::Camera* camera() { return cameraer.get(); }
    // A handler that is not alive removes the type's handler; otherwise it sets or replaces
    // it. The registry owns its handlers and disposes the ones it drops.
    static void SetHandler(std::int32_t type, const luabind::Function& handler);
    static void AddActive(engine::GameObject* go, std::int32_t type, bool canMove);
    // The table's entries from its last index down to 1; entries that are not scene objects
    // are logged and skipped.
    static void AddActives(const luabind::Table& gos, std::int32_t type, bool canMove);
    // The same for host callers (entries in table order).
    static void AddActives(const std::vector<engine::GameObject*>& gos, std::int32_t type,
                           bool canMove);
    static void RemoveActive(engine::GameObject* go);
    static engine::Bounds GetBounds(engine::GameObject* go);
    static void EnableType(std::int32_t type, bool visible);
    static void UpdateAll();
    static void Update(std::int32_t type);
    static bool TestPlanesAABB(engine::GameObject* go);
    static bool TestPlanesAABB(const engine::Bounds& bounds);
    static void Clear();

    // Registered objects counted by name ("name-count," per distinct name).
    static std::string NameSummary();
    static std::size_t count() { return gos.size(); }
    const static std::array<engine::Plane, 6>& lastPlanes() { return planes; }
    // Forgets everything, handlers included, and puts maxActive back (tests).
    static void Reset();

private:
    static bool Registered(engine::GameObject* go);
    static ActiveInfo MakeRecord(engine::GameObject* go, std::int32_t type, bool canMove);
    static void Append(engine::GameObject* go, std::int32_t type, bool canMove);
    static void RemoveAt(std::size_t index);
    // Visibility of a record against the current planes (moving boxes follow their object).
    static bool Visible(const ActiveInfo& info);
    static void Apply(engine::GameObject* go, bool visible, const luabind::Function* handler);
    static void Walk(bool oneType, std::int32_t type);
    static const luabind::Function* FindHandler(std::int32_t type);
    static bool HasCamera(const char* what);

    static engine::Handle<engine::Camera> cameraer;
    static std::array<engine::Plane, 6> planes;
    static std::vector<engine::Handle<engine::GameObject>> gos;
    static std::vector<ActiveInfo> actives;
    static std::map<std::int32_t, luabind::Function> handlers;
};

}  // namespace Core
