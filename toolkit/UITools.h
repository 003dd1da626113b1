#pragma once
// Toolkit helpers over scene objects.

namespace engine {
class GameObject;
}

namespace toolkit {

class UITools {
public:
    // The add-child copy: a copy of source (its whole subtree and components, as the engine's
    // instantiation copies them) under parent. Unlike the engine's instantiation the copy keeps
    // the source's name with no suffix; it takes the parent's layer (its root only) and a fresh
    // local pose: position zero, rotation identity, scale one. Its widgets are told that their
    // parent changed. Without a parent the copy is a root and keeps the source's layer. None,
    // with the engine's error line, for a none or destroyed source.
    static engine::GameObject* AddChild(engine::GameObject* parent, engine::GameObject* source);

    UITools() = delete;
};

}  // namespace toolkit
