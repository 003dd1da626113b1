#pragma once
// The extra binding, run right after the generated ones: adds Util.GetPosition(transform),
// which answers the x, y and z of the transform's world position (0, 0, 0 for none or a
// destroyed transform).

#include <tuple>

namespace engine {
class Transform;
}
namespace luabind {
class State;
}

class LuaBindEx {
public:
    static void Bind(luabind::State& state);
    static std::tuple<float, float, float> GetPosition(const engine::Transform* transform);
};
