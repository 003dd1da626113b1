#pragma once
// The older stack's JSON bundle configuration: the version it is for and its bundles, each
// with its download name (also its file name under the local cache), loading level, CRC-32,
// size and whether it wraps the real bundle in a text asset.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/VersionConfig.h"

struct VersionBundle {
    std::string id;
    std::string url;
    std::int32_t level = 0;  // 0 or less: needed at start
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    bool isEncrypted = false;
};

struct VersionBundleConfig {
    std::string version;
    std::vector<VersionBundle> bundles;

    std::int32_t versionValue() const { return VersionText::Value(version); }

    static constexpr std::size_t kMaxDocumentBytes = 16u << 20;
    static constexpr std::size_t kMaxBundles = 65536;
    // None with the reason for a document that is not such a configuration or whose version is
    // bad. A "versionValue" key is not taken back: the number is derived from "version".
    static std::optional<VersionBundleConfig> Parse(std::string_view text, std::string& error);
    // The cache file's form: "versionValue", "version", "bundles", each bundle's keys in order.
    std::string ToJson() const;
};
