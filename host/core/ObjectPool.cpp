#include "host/core/ObjectPool.h"

#include "engine/Log.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Core {
namespace {

struct FreeList {
    std::mutex mutex;
    std::vector<std::unique_ptr<IClear>> objects;
    FreeList() { objects.reserve(ObjectPool::maxNum); }
};

struct Table {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::shared_ptr<FreeList>> lists;
};

Table& TheTable() {
    static Table* table = new Table();  // never destroyed: pooled objects may outlive main
    return *table;
}

// The list of a type, created when missing. Shared, so a list removed by Clear stays
// usable by a caller that found it just before.
std::shared_ptr<FreeList> FindList(std::type_index type, bool create) {
    auto& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = table.lists.find(type);
    if (it != table.lists.end())
        return it->second;
    if (!create)
        return nullptr;
    auto list = std::make_shared<FreeList>();
    table.lists.emplace(type, list);
    return list;
}

}  // namespace

std::unique_ptr<IClear> ObjectPool::Take(std::type_index type, bool (*fits)(const IClear&)) {
    auto list = FindList(type, true);
    {
        std::lock_guard lock(list->mutex);
        if (list->objects.empty())
            return nullptr;
        if (fits(*list->objects.back())) {
            std::unique_ptr<IClear> object = std::move(list->objects.back());
            list->objects.pop_back();
            return object;
        }
    }
    engine::Log::Error("GetInstance type mismatch:type=" + TypeName(type));
    return nullptr;
}

void ObjectPool::Put(std::type_index type, std::unique_ptr<IClear> object) {
    auto list = FindList(type, true);
    std::unique_ptr<IClear> dropped;  // destroyed after the lock is released
    bool duplicate = false;
    {
        std::lock_guard lock(list->mutex);
        auto& objects = list->objects;
        bool held = std::any_of(objects.begin(), objects.end(),
                                [&](const auto& kept) { return kept.get() == object.get(); });
        if (objects.size() >= static_cast<std::size_t>(maxNum)) {
            // Full: dropped; one the pool already holds stays owned by the pool.
            if (held)
                static_cast<void>(object.release());
            else
                dropped = std::move(object);
        } else if (held) {
            duplicate = true;
            static_cast<void>(object.release());
        } else {
            objects.push_back(std::move(object));
        }
    }
    if (duplicate)
        engine::Log::Error("ReturnInstance Exists:type=" + TypeName(type));
}

void ObjectPool::Clear(std::type_index type) {
    std::shared_ptr<FreeList> removed;
    {
        auto& table = TheTable();
        std::lock_guard lock(table.mutex);
        auto it = table.lists.find(type);
        if (it == table.lists.end())
            return;
        removed = std::move(it->second);
        table.lists.erase(it);
    }
}  // the objects go here, outside the table lock

void ObjectPool::Clear() {
    std::unordered_map<std::type_index, std::shared_ptr<FreeList>> removed;
    auto& table = TheTable();
    std::lock_guard lock(table.mutex);
    removed.swap(table.lists);
}  // the lock goes first, then the objects (declared before it)

std::size_t ObjectPool::FreeCount(std::type_index type) {
    auto list = FindList(type, false);
    if (!list)
        return 0;
    std::lock_guard lock(list->mutex);
    return list->objects.size();
}

std::string ObjectPool::TypeName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : type.name();
    std::free(demangled);
    return name;
}

}  // namespace Core
