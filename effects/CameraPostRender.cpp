/*
 * Keeps one shared, ordered list of effects and draws those of a camera after it has rendered.
 * AddHandler makes sure the camera's object has a component, whose OnPostRender passes its cached
 * camera to HandlePostRender. When the last counted component is destroyed, the list is emptied.
 */
#include "effects/CameraPostRender.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace {
int g_instanceCount = 0;
// Starts at 1, so no added entry carries the default serial 0.
std::uint64_t g_nextSerial = 1;
}  // namespace

const bool CameraPostRender::registered_ =
    (engine::DefineComponent<CameraPostRender>("CameraPostRender"), true);

std::vector<CameraPostRender::PostRenderHandler>& CameraPostRender::handlers() {
    // Allocated once and never deleted, so the list stays usable while other static objects are
    // being destroyed.
    static auto* list = new std::vector<PostRenderHandler>();
    return *list;
}

int CameraPostRender::instanceCount() {
    return g_instanceCount;
}

CameraPostRender* CameraPostRender::Get(engine::GameObject* go) {
    if (!go)
        return nullptr;
    if (auto* existing = go->GetComponent<CameraPostRender>())
        return existing;
    return go->AddComponent<CameraPostRender>();
}

void CameraPostRender::AddHandler(engine::Camera* camera, PostRenderEffectBase* effect,
                                  PostRenderPriority priority) {
    if (!camera || !effect || !camera->IsAlive() || !effect->IsAlive())
        return;
    Get(camera->gameObject());
    PostRenderHandler entry{camera, priority, effect, g_nextSerial++};
    auto& list = handlers();
    // Walking from the end means an erase shifts only entries already passed. With priorities 3, 2
    // and a new 2, the walk stops at the 3 and inserts at index 1; when nothing is higher, i ends
    // at -1 and the entry goes first.
    int i = static_cast<int>(list.size()) - 1;
    for (; i >= 0; --i) {
        if (list[i].dead()) {
            list.erase(list.begin() + i);
            continue;
        }
        if (list[i].postRenderPriority > priority)
            break;
    }
    list.insert(list.begin() + (i + 1), std::move(entry));
}

void CameraPostRender::DelHandler(PostRenderEffectBase* effect) {
    auto& list = handlers();
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        if (list[i].dead()) {
            list.erase(list.begin() + i);
            continue;
        }
        if (list[i].postRenderEffect.get() == effect) {
            list.erase(list.begin() + i);
            // One entry goes per call, so an effect added twice needs two calls.
            return;
        }
    }
}

void CameraPostRender::HandlePostRender(engine::Camera* camera) {
    // The walk goes over a snapshot: an effect's drawing may add or remove entries.
    const std::vector<PostRenderHandler> snapshot = handlers();
    // Serials are compared rather than effects, so an effect removed and added again during the
    // walk counts as new and waits for the next walk.
    auto stillRegistered = [](std::uint64_t serial) {
        const auto& list = handlers();
        return std::any_of(list.begin(), list.end(),
                           [serial](const PostRenderHandler& h) { return h.serial == serial; });
    };
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (it->dead() || !camera || it->postRenderCamera.get() != camera)
            continue;
        if (!stillRegistered(it->serial))
            continue;
        if (PostRenderEffectBase* effect = it->postRenderEffect.get())
            effect->PostRender();
    }
    // This sweep drops the dead entries of every camera, not just the one drawn.
    std::erase_if(handlers(), [](const PostRenderHandler& h) { return h.dead(); });
}

void CameraPostRender::Awake() {
    cachePostRenderCamera_ = GetComponent<engine::Camera>();
    ++g_instanceCount;
    counted_ = true;
}

void CameraPostRender::OnPostRender() {
    HandlePostRender(cachePostRenderCamera_.get());
}

void CameraPostRender::OnDestroy() {
    // Only a component that ran Awake was counted, so only that one may lower the count.
    if (!counted_)
        return;
    counted_ = false;
    if (--g_instanceCount <= 0)
        handlers().clear();
}
