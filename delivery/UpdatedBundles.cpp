/*
 * Keeps the ordered list and the hash index in step: a path reaches the list only when the index
 * accepts it as new.
 */
#include "delivery/UpdatedBundles.h"

namespace Core {

UpdatedBundles& UpdatedBundles::operator=(std::vector<std::string> paths) {
    clear();
    for (auto& path : paths)
        Add(std::move(path));
    return *this;
}

void UpdatedBundles::clear() {
    list_.clear();
    index_.clear();
}

bool UpdatedBundles::Add(std::string path) {
    if (!index_.insert(path).second)
        return false;
    list_.push_back(std::move(path));
    return true;
}

}  // namespace Core
