#pragma once
// The build side's bundle manifest: a state record per bundle, the bundle holding each asset
// path and the bundles each bundle relies on, written as one binary file (docs/formats.md,
// "Bundle manifest file"). Each table keeps its entries in order of first insertion, which is
// the order of the file.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "legacy/BundleState.h"

namespace BundleManager {

// A map that keeps its entries in order of first insertion.
template <class V>
class InsertionOrderedMap {
public:
    // The entry of the key, made at the end when new.
    V& operator[](const std::string& key) {
        auto [it, inserted] = index_.try_emplace(key, entries_.size());
        if (inserted)
            entries_.emplace_back(key, V{});
        return entries_[it->second].second;
    }
    bool contains(const std::string& key) const { return index_.count(key) != 0; }
    const std::vector<std::pair<std::string, V>>& entries() const { return entries_; }
    void clear() {
        index_.clear();
        entries_.clear();
    }

private:
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::pair<std::string, V>> entries_;
};

class BundleMainfest {
public:
    // Records or replaces the bundle of a path (a replaced entry keeps its place).
    void AddPathToBundle(const std::string& path, const std::string& bundleName);
    // Appends the relied-on name unless the bundle's list holds it.
    void AddBundleDepend(const std::string& bundleName, const std::string& dependName);
    // The first record of each id wins; none adds nothing.
    void AddBundleState(const std::vector<BundleState>* states);
    void Clear();

    // Writes the file under a temporary name and renames it over the path; false (logged) when
    // it cannot be written.
    bool SaveBytes(const std::string& filePath) const;
    // The file's bytes.
    std::vector<std::uint8_t> ToBytes() const;

    const InsertionOrderedMap<BundleState>& bundleStates() const { return m_bundleStates; }
    const InsertionOrderedMap<std::string>& pathToBundle() const { return m_pathToBundle; }
    const InsertionOrderedMap<std::vector<std::string>>& bundleDepend() const {
        return m_bundleDepend;
    }

    // A text's field: the int32 count of its UTF-16 units, then its UTF-8 bytes (bad bytes
    // written as U+FFFD, so the count and the bytes always agree).
    static void AppendText(std::vector<std::uint8_t>& out, std::string_view text);

private:
    InsertionOrderedMap<BundleState> m_bundleStates;
    InsertionOrderedMap<std::string> m_pathToBundle;
    InsertionOrderedMap<std::vector<std::string>> m_bundleDepend;
};

}  // namespace BundleManager
