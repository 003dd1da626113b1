#pragma once
// A growable array list that keeps its storage between uses, for building vertex data without
// allocating every frame. The storage is one counted array (an ArrayHeader, then the elements):
// its length is the capacity; the first Count() slots are in use and the rest hold the element
// kind's default (zero) unless written through the indexer. ToApproximateArray hands out shared
// power-of-two copies.
//
// Built for 32-bit integers, object references (compared by identity), colours, 32-bit colours
// and 2-, 3- and 4-vectors (compared by value). One thread at a time.
//
// Caller errors get std::out_of_range: an index outside the storage, a negative Insert index, a
// negative Shift start.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/Color.h"
#include "ui/ArrayHeader.h"

// The comparer object of BufferedList::Sort: negative, zero or positive as a sorts before, with
// or after b.
template <typename T>
class BufferedListComparer {
public:
    virtual ~BufferedListComparer() = default;
    virtual int Compare(const T& a, const T& b) const = 0;
};

template <typename T>
class BufferedList {
    static_assert(std::is_trivially_copyable_v<T>, "elements are plain values or references");
    static_assert(alignof(T) <= alignof(std::max_align_t));

public:
    static constexpr int MinimumBufferSize = 32;
    static constexpr int ApproximateBufferLevels = 17;

    using Comparison = std::function<int(const T&, const T&)>;
    using Predicate = std::function<bool(const T&)>;

    BufferedList() = default;
    BufferedList(const BufferedList&) = delete;
    BufferedList& operator=(const BufferedList&) = delete;

    // The element kind's default value: zero in every component, none for a reference.
    static T DefaultValue() {
        if constexpr (std::is_same_v<T, engine::Color>) {
            return engine::Color(0, 0, 0, 0);
        } else {
            return T{};
        }
    }

    // Any slot of the storage, in use or not; an index outside it is refused.
    T& operator[](int i) { return slots()[checked(i)]; }
    const T& operator[](int i) const { return slots()[checked(i)]; }

    int Count() const { return size; }

    void Allocate() {
        Resize(buffer ? std::max(2 * capacity(), MinimumBufferSize) : MinimumBufferSize);
    }

    void Trim() {
        if (size > 0) {
            Resize(size);
        } else {
            buffer.reset();
        }
    }

    void Clear() {
        if (buffer) {
            std::fill_n(slots(), size, DefaultValue());
        }
        size = 0;
    }

    void Release() {
        size = 0;
        buffer.reset();
    }

    void Add(const T& item) {
        if (!buffer || size == capacity()) {
            Allocate();
        }
        slots()[size++] = item;
    }

    void Insert(int index, const T& item) {
        if (index < 0) {
            throw std::out_of_range("BufferedList::Insert: negative index " +
                                    std::to_string(index));
        }
        if (!buffer || size == capacity()) {
            Allocate();
        }
        if (index >= size) {
            Add(item);
            return;
        }
        T* s = slots();
        std::copy_backward(s + index, s + size, s + size + 1);
        s[index] = item;
        ++size;
    }

    int IndexOf(const T& item) const {
        if (!buffer) {
            return -1;
        }
        const T* s = slots();
        for (int i = 0; i < size; ++i) {
            if (s[i] == item) {
                return i;
            }
        }
        return -1;
    }

    bool Contains(const T& item) const { return buffer && IndexOf(item) != -1; }

    bool Remove(const T& item) {
        const int index = IndexOf(item);
        if (index == -1) {
            return false;
        }
        RemoveAt(index);
        return true;
    }

    void RemoveAt(int index) {
        if (buffer && index >= 0 && index < size) {
            Shift(index, -1);
            slots()[size] = DefaultValue();
        }
    }

    int RemoveAll(const Predicate& match) {
        if (!match || !buffer || size == 0) {
            return 0;
        }
        T* s = slots();
        int removed = 0;
        for (int i = 0; i < size; ++i) {
            if (match(s[i])) {
                ++removed;
            } else if (removed > 0) {
                s[i - removed] = s[i];
            }
        }
        if (removed > 0) {
            std::fill(s + size - removed, s + size, DefaultValue());
            size -= removed;
        }
        return removed;
    }

    // Moves the elements from start on by delta. A negative delta overwrites the -delta elements
    // at start and resets the vacated tail; a positive one grows the storage first when needed
    // and leaves the opened slots with their old values.
    void Shift(int start, int delta) {
        if (start < 0) {
            throw std::out_of_range("BufferedList::Shift: negative start " + std::to_string(start));
        }
        if (delta < 0) {
            const int oldSize = size;
            const int from = start - delta;
            if (buffer && from < oldSize) {
                T* s = slots();
                std::copy(s + from, s + oldSize, s + start);
            }
            size = std::max(0, oldSize + delta);
            if (buffer) {
                std::fill(slots() + size, slots() + std::min(oldSize, capacity()), DefaultValue());
            }
            return;
        }
        if (delta == 0) {
            return;
        }
        MakeLargerThan(size + delta);
        if (start < size) {
            T* s = slots();
            std::copy_backward(s + start, s + size, s + size + delta);
        }
        size += delta;
    }

    void Sort(const BufferedListComparer<T>& comparer) {
        if (buffer) {
            std::sort(slots(), slots() + size,
                      [&](const T& a, const T& b) { return comparer.Compare(a, b) < 0; });
        }
    }

    // Stable: adjacent pairs in order are never swapped.
    void Sort(const Comparison& comparison) {
        if (!buffer || !comparison) {
            return;
        }
        T* s = slots();
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (int i = 1; i < size; ++i) {
                if (comparison(s[i - 1], s[i]) > 0) {
                    std::swap(s[i - 1], s[i]);
                    swapped = true;
                }
            }
        }
    }

    void MakeLargerThan(int n) {
        const int wanted = std::max({size, MinimumBufferSize, n});
        if (!buffer || capacity() < wanted) {
            Resize(static_cast<int>(std::bit_ceil(static_cast<unsigned>(wanted))));
        }
    }

    T Pop() {
        if (!buffer || size == 0) {
            return DefaultValue();
        }
        --size;
        T item = slots()[size];
        slots()[size] = DefaultValue();
        return item;
    }

    // The storage itself, its length the capacity; empty (no data) when there is none.
    std::span<T> ToArray() { return buffer ? std::span<T>(slots(), capacity()) : std::span<T>(); }

    // The elements in a shared array of the smallest power of two (at least 2) elements that
    // holds them, its tail reset; the storage itself above 65536 elements; empty when there are
    // no elements. The next call for the same power of two overwrites the array.
    std::span<T> ToApproximateArray() {
        if (size <= 0) {
            return {};
        }
        const int level =
            std::max(1, static_cast<int>(std::bit_width(static_cast<unsigned>(size - 1))));
        if (level >= ApproximateBufferLevels) {
            return ToArray();
        }
        if (!approximateBuffers) {
            approximateBuffers = std::make_unique<ApproximateBuffers>();
        }
        auto& entry = (*approximateBuffers)[level];
        const std::size_t length = std::size_t{1} << level;
        if (!entry) {
            entry = std::make_unique<T[]>(length);
        }
        std::copy_n(slots(), size, entry.get());
        std::fill(entry.get() + size, entry.get() + length, DefaultValue());
        return {entry.get(), length};
    }

    // Walks the elements in use, reading the count anew at each step.
    class Enumerator {
    public:
        explicit Enumerator(const BufferedList* list) : _list(list) {}
        bool MoveNext() {
            if (!_started) {
                _started = true;
                _live = _list->buffer != nullptr;
            } else {
                ++_index;
            }
            return _live && _index < _list->size;
        }
        const T& Current() const { return _list->slots()[_index]; }

    private:
        const BufferedList* _list;
        int _index = 0;
        bool _started = false;
        bool _live = false;
    };
    Enumerator GetEnumerator() const { return Enumerator(this); }

    // The counted array's header, or none without storage.
    const Tarnwick::DataStructures::ArrayHeader* header() const {
        return buffer ? reinterpret_cast<const Tarnwick::DataStructures::ArrayHeader*>(buffer.get())
                      : nullptr;
    }

protected:
    int size = 0;

private:
    static constexpr std::size_t ElementsOffset =
        (sizeof(Tarnwick::DataStructures::ArrayHeader) + alignof(T) - 1) / alignof(T) * alignof(T);
    using ApproximateBuffers = std::array<std::unique_ptr<T[]>, ApproximateBufferLevels>;

    int capacity() const { return buffer ? static_cast<int>(header()->length) : 0; }
    T* slots() { return reinterpret_cast<T*>(buffer.get() + ElementsOffset); }
    const T* slots() const { return reinterpret_cast<const T*>(buffer.get() + ElementsOffset); }

    std::size_t checked(int i) const {
        if (i < 0 || i >= capacity()) {
            throw std::out_of_range("BufferedList: index " + std::to_string(i) +
                                    " outside a capacity of " + std::to_string(capacity()));
        }
        return static_cast<std::size_t>(i);
    }

    // New storage of newCapacity slots keeping the elements that fit.
    void Resize(int newCapacity) {
        auto fresh = std::make_unique<std::byte[]>(ElementsOffset + sizeof(T) * newCapacity);
        auto* head = new (fresh.get()) Tarnwick::DataStructures::ArrayHeader{
            reinterpret_cast<std::uintptr_t>(&typeid(T)), static_cast<std::uintptr_t>(newCapacity)};
        (void)head;
        T* to = std::uninitialized_fill_n(reinterpret_cast<T*>(fresh.get() + ElementsOffset),
                                          newCapacity, DefaultValue()) -
                newCapacity;
        if (buffer) {
            std::copy_n(slots(), std::min(capacity(), newCapacity), to);
        }
        buffer = std::move(fresh);
        size = std::min(size, newCapacity);
    }

    std::unique_ptr<std::byte[]> buffer;
    std::unique_ptr<ApproximateBuffers> approximateBuffers;
};
