#pragma once
// The base of the framework's managers: one lazily made instance per type. Instance makes it
// with the parameterless constructor, records it and calls Init; UnInit forgets it, so the
// next use makes and initialises a fresh one. Managers override both and call the base last.

#include <memory>

namespace GameResource {

template <class T>
class ResourceSingleton {
public:
    static T& Instance() {
        if (!m_instance) {
            m_instance = std::make_shared<T>();
            // Hold it across Init: Init may reach Instance again.
            std::shared_ptr<T> keep = m_instance;
            keep->Init();
        }
        return *m_instance;
    }
    static bool HasInstance() { return m_instance != nullptr; }

    virtual ~ResourceSingleton() = default;
    virtual bool Init() { return true; }
    // The instance ends when the call returns; callers touch nothing of it afterwards.
    virtual bool UnInit() {
        if (m_instance.get() == this)
            retired_ = std::move(m_instance);
        return true;
    }

private:
    static inline std::shared_ptr<T> m_instance;
    // The forgotten instance stays alive until the next one is forgotten or the process ends,
    // so an UnInit that runs inside the instance's own call never frees it under its feet.
    static inline std::shared_ptr<T> retired_;
};

}  // namespace GameResource
