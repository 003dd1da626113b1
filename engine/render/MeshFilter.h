#pragma once
// The mesh a mesh renderer on the same object draws.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    void SetSharedMesh(Mesh* mesh) { mesh_ = mesh; }
    // The stand-in keeps no per-filter mesh copies: the mesh is the shared one.
    Mesh* mesh() const { return sharedMesh(); }
    void SetMesh(Mesh* mesh) { SetSharedMesh(mesh); }

private:
    static const bool registered_;
    Handle<Mesh> mesh_;
};

}  // namespace engine
