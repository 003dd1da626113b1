#pragma once
// The scripts of one script bundle, for the script loader. Each script is keyed by its source
// path in lower case without its extension ("common/global"), or by its bare name when the
// bundle gives no source path. A name is looked up by its bare file name, and its folders
// choose among scripts that share it: a script fits when one of the two keys ends the other
// at a folder boundary ("common/global" fits "global", "lua/common/global" and the other way
// round), and among fitting scripts the one that shares the most folders with the name wins.
// One winner is the answer; several are a clash, reported with every candidate, never a
// silent pick.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Core {

class ScriptBundleTable {
public:
    struct Lookup {
        const std::string* bytes = nullptr;   // the script when exactly one fits
        std::string bareName;                 // the name without folders and extension
        std::vector<std::string> candidates;  // the keys of every fitting script
    };

    void Add(std::string_view sourcePath, std::string_view assetName, std::string bytes);
    Lookup Find(std::string_view fileName) const;
    std::size_t size() const { return scripts_.size(); }

    // Lower case, without the extension of the last segment.
    static std::string KeyOf(std::string_view name);
    static std::string_view BareOf(std::string_view key);

private:
    struct Script {
        std::string key;
        std::string bytes;
    };
    std::vector<Script> scripts_;
    std::unordered_multimap<std::string, std::size_t> byBareName_;
};

}  // namespace Core
