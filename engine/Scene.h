#pragma once
// A loaded scene as seen from its objects: a handle unique to one load and the level name.
// Objects kept across loads belong to the "DontDestroyOnLoad" scene.

#include <string>

namespace engine {

struct Scene {
    int handle = 0;
    std::string name;
    bool IsValid() const { return handle != 0; }
    friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
};

inline constexpr const char* kKeptSceneName = "DontDestroyOnLoad";

}  // namespace engine
