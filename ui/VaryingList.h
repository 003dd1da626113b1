#pragma once
// A BufferedList that lends its storage to a consumer as a shorter array without copying: the
// consumer gets a span of the first n elements; the storage and its header stay as they are.
// One subclass per element kind gives the address of the first element.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>

#include "engine/Color.h"
#include "engine/Color32.h"
#include "engine/Vector.h"
#include "ui/BufferedList.h"

namespace Tarnwick::DataStructures {

template <typename T>
class VaryingList : public BufferedList<T> {
public:
    using ArrayAction = std::function<void(std::span<T>)>;

    virtual ~VaryingList() = default;

    // The address of element 0, or none when there is no storage or it has no elements.
    virtual T* GetBufferPointer() = 0;

    // Hands action the first min(Count(), length) elements. Nothing for a length of 0 or less,
    // no action, or no elements to hand.
    void AsArrayOfLength(int length, const ArrayAction& action) {
        if (length <= 0 || !action) {
            return;
        }
        T* first = GetBufferPointer();
        const int n = std::min(this->size, length);
        if (first == nullptr || n <= 0) {
            return;
        }
        action(std::span<T>(first, static_cast<std::size_t>(n)));
    }

    void TrimBuffer(const ArrayAction& action) { AsArrayOfLength(this->size, action); }

protected:
    T* FirstElement() {
        std::span<T> storage = this->ToArray();
        return storage.empty() ? nullptr : storage.data();
    }
};

class VaryingIntList final : public VaryingList<std::int32_t> {
public:
    std::int32_t* GetBufferPointer() override { return FirstElement(); }
};

class VaryingVector2List final : public VaryingList<engine::Vector2> {
public:
    engine::Vector2* GetBufferPointer() override { return FirstElement(); }
};

class VaryingVector3List final : public VaryingList<engine::Vector3> {
public:
    engine::Vector3* GetBufferPointer() override { return FirstElement(); }
};

class VaryingVector4List final : public VaryingList<engine::Vector4> {
public:
    engine::Vector4* GetBufferPointer() override { return FirstElement(); }
};

class VaryingColor32List final : public VaryingList<engine::Color32> {
public:
    engine::Color32* GetBufferPointer() override { return FirstElement(); }
};

class VaryingColorList final : public VaryingList<engine::Color> {
public:
    engine::Color* GetBufferPointer() override { return FirstElement(); }
};

}  // namespace Tarnwick::DataStructures
