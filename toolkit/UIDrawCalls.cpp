/*
 * Turns the visible panels and their widgets into draw calls and hands them to the engine's camera
 * passes. EnsureSource registers Offer with the pipeline; each run of Offer calls Build, passes
 * the calls to UIWidget and converts them into draw candidates. Nothing is cached between runs, so
 * a changed depth, material or shape shows in the next Build. Calls hold their panel and material
 * by handle but their widgets by raw pointer, so a result must not outlive those widgets.
 */
#include "toolkit/UIDrawCalls.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/RenderPipeline.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

namespace {

void Offer(std::vector<engine::DrawCandidate>& out) {
    const std::vector<UIDrawCall> calls = UIDrawCalls::Build();
    UIWidget::NoteDrawCalls(calls);
    for (const UIDrawCall& call : calls) {
        // A call whose panel handle no longer resolves is dropped; its queue number is left unused
        // and the later calls keep theirs.
        UIPanel* panel = call.panel.get();
        if (!panel)
            continue;
        engine::DrawCandidate c;
        c.object = panel->gameObject();
        c.enabled = panel->enabled();
        c.bounds = call.bounds;
        c.renderQueue = call.renderQueue;
        c.record.kind = engine::DrawKind::Toolkit;
        c.record.objectId = panel->gameObject()->GetInstanceID();
        c.record.objectName = panel->gameObject()->name();
        c.record.sourceId = panel->GetInstanceID();
        if (engine::Object* m = call.material.get()) {
            c.record.materialId = m->GetInstanceID();
            c.record.materialName = m->name();
        }
        c.record.vertexCount = call.vertexCount;
        for (UIWidget* w : call.widgets)
            c.record.parts.push_back(w->GetInstanceID());
        out.push_back(std::move(c));
    }
}

}  // namespace

void UIDrawCalls::EnsureSource() {
    static bool added = false;
    if (!added) {
        // The static flag makes a second registration impossible, which would offer each call
        // twice; the attach below is outside the guard and runs on every request.
        added = true;
        engine::RenderPipeline::AddDrawSource(&Offer);
    }
    engine::RenderPipeline::AttachToPlayer();
}

std::vector<UIDrawCall> UIDrawCalls::Build() {
    std::vector<UIPanel*> panels;
    for (UIPanel* p : UIPanel::all())
        if (p->isVisible())
            panels.push_back(p);
    // Stability matters here: panels of equal depth keep the order in which UIPanel::all() lists
    // them.
    std::stable_sort(panels.begin(), panels.end(),
                     [](const UIPanel* a, const UIPanel* b) { return a->depth() < b->depth(); });

    std::vector<UIDrawCall> calls;
    // Only the lowest panel's start counts. If it starts at 3000 and makes two calls (3000, 3001),
    // the next panel's first call gets 3002, whatever its own start is.
    int queue = panels.empty() ? 0 : panels.front()->startingRenderQueue();
    UIGeometry geometry;
    for (UIPanel* panel : panels) {
        UIDrawCall* open = nullptr;
        bool boundsStarted = false;
        for (UIWidget* w : panel->widgets()) {
            if (!w->isVisible())
                continue;
            w->BuildGeometry(geometry);
            engine::Object* material = w->material();
            std::int32_t materialId = material ? material->GetInstanceID() : 0;
            // Only neighbours merge, since joining across another material would change what
            // covers what: materials A, A, B, A give three calls.
            if (!open || open->material.id() != materialId) {
                calls.push_back({});
                // Growing the vector may move its elements, so the pointer is taken afresh after
                // each push.
                open = &calls.back();
                open->panel = panel;
                open->material = material;
                open->renderQueue = queue++;
                boundsStarted = false;
            }
            open->widgets.push_back(w);
            open->vertexCount += static_cast<int>(geometry.vertexCount());
            engine::Matrix4x4 toWorld = w->transform()->localToWorldMatrix();
            for (const engine::Vector3& v : geometry.verts) {
                engine::Vector3 p = toWorld.MultiplyPoint3x4(v);
                // The box starts at the first vertex rather than at the default box, which could
                // take in space that no vertex touches.
                if (!boundsStarted)
                    open->bounds = engine::Bounds::MinMax(p, p);
                else
                    open->bounds.Encapsulate(p);
                boundsStarted = true;
            }
        }
    }
    return calls;
}

}  // namespace toolkit
