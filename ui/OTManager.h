#pragma once
// The text table: text keys to display texts, filled by the scripts from OT files of the
// content bundles (rules in ui/OTText.h) and read with positional arguments. One table for
// the process, made at first use; nothing in the host loads it. Main thread.

#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/IOTManager.h"

namespace Core::Manager {

class OTManager : public IOTManager {
public:
    static OTManager& instance();
    // The single table exists once the class is used, so this always fails with
    // "Error: Please use instance to get OTManager." (std::logic_error).
    OTManager();
    ~OTManager() override = default;
    OTManager(const OTManager&) = delete;
    OTManager& operator=(const OTManager&) = delete;

    bool ContainsOT(std::string_view key) const;
    // A key already there is logged as a duplicate and keeps its old text.
    void AddOT(const std::string& key, const std::string& value);
    // Merges an OT file's text; its keys replace existing ones silently.
    void AddOT(std::string_view text);
    void Clear();
    // The text asset type + "/" + name through the asset facade; a miss changes nothing.
    void LoadOT(std::string_view type, std::string_view name);
    void LoadDefaultOT();

    static std::string Get(std::string_view key, std::span<const std::string> args);
    // A missing key gives the empty text; no arguments give the stored text unchanged.
    std::string GetOT(std::string_view key, std::span<const std::string> args) const override;
    template <class... A>
    requires(std::convertible_to<const A&, std::string_view>&&...) std::string
        GetOT(std::string_view key, const A&... args)
    const {
        const std::array<std::string, sizeof...(A)> texts{std::string(std::string_view(args))...};
        return GetOT(key, std::span<const std::string>(texts));
    }

    std::size_t Count() const { return _text.size(); }

private:
    struct InstanceTag {};
    explicit OTManager(InstanceTag) {}

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> _text;
};

}  // namespace Core::Manager
