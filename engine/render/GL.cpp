/*
 * Collects immediate-mode drawing into records instead of issuing it. Material pass, projection
 * flag, colour and texture coordinate are sticky state shared by all calls; Begin opens a batch,
 * Vertex appends to it, and End packs it with the current state and hands it to RenderRecord.
 */
#include "engine/render/GL.h"

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderRecord.h"

namespace engine {

namespace {

struct GLState {
    std::vector<bool> orthoStack;  // the ortho flag saved by each push
    bool ortho = false;
    Handle<Material> material;
    int pass = -1;
    bool open = false;
    int mode = 0;
    engine::Color color = engine::Color::white();
    Vector3 uv;
    std::vector<ImmediateVertex> vertices;
    bool invertCulling = false;
};

GLState& State() {
    // Allocated once and never deleted, so it stays usable while other statics are being
    // destroyed.
    static auto* state = new GLState();
    return *state;
}

}  // namespace

void GL::PushMatrix() {
    State().orthoStack.push_back(State().ortho);
}

void GL::PopMatrix() {
    auto& s = State();
    if (s.orthoStack.empty()) {
        Log::Warning("GL.PopMatrix without a matching PushMatrix");
        return;
    }
    s.ortho = s.orthoStack.back();
    s.orthoStack.pop_back();
}

void GL::LoadOrtho() {
    State().ortho = true;
}

void GL::LoadIdentity() {
    // Only clears the ortho flag; the saved stack is untouched.
    State().ortho = false;
}

bool GL::SetPass(Material* material, int pass) {
    auto& s = State();
    s.material = material;
    // Without a material the pass index is meaningless, so it returns to -1.
    s.pass = material ? pass : -1;
    return material != nullptr;
}

void GL::Begin(int mode) {
    auto& s = State();
    if (s.open) {
        Log::Warning("GL.Begin while a Begin is open; ending it first");
        // The unfinished batch is still recorded as its own entry, before the new mode replaces
        // the old.
        End();
    }
    s.open = true;
    s.mode = mode;
    s.vertices.clear();
}

void GL::End() {
    auto& s = State();
    if (!s.open) {
        Log::Warning("GL.End without a Begin");
        return;
    }
    s.open = false;
    ImmediateRecord entry;
    entry.kind = ImmediateKind::Primitives;
    entry.phase = RenderRecord::CurrentPhase();
    // Material and projection are read here, not at Begin, so a change made mid-batch applies to
    // the whole batch. Without a material the entry keeps its default material fields.
    if (const Material* m = s.material.get()) {
        entry.materialId = m->GetInstanceID();
        entry.materialName = m->name();
        if (const Shader* shader = m->shader())
            entry.shaderName = shader->name();
        entry.materialPass = s.pass;
    }
    entry.mode = s.mode;
    entry.orthographic = s.ortho;
    entry.vertices = std::move(s.vertices);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    s.vertices.clear();
    RenderRecord::AddImmediate(std::move(entry));
}

void GL::Color(const engine::Color& color) {
    State().color = color;
}

void GL::TexCoord(const Vector3& uv) {
    State().uv = uv;
}

void GL::Vertex(const Vector3& position) {
    auto& s = State();
    if (!s.open) {
        Log::Warning("GL.Vertex outside Begin/End");
        return;
    }
    // Vertices past the limit are dropped silently; the batch still records those before it.
    if (s.vertices.size() >= static_cast<std::size_t>(kMaxVertices))
        return;
    // Colour and texture coordinate are copied per vertex, so set them before the vertex they
    // belong to.
    s.vertices.push_back({position, s.color, s.uv});
}

bool GL::invertCulling() {
    return State().invertCulling;
}

void GL::SetInvertCulling(bool on) {
    State().invertCulling = on;
}

void GL::Reset() {
    State() = GLState();
}

}  // namespace engine
