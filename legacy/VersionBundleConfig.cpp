/*
 * Turns the JSON bundle configuration into a VersionBundleConfig and back. Parse goes through the
 * VersionJson readers and stops at the first fault, so a caller gets either a complete
 * configuration or none with a reason. ToJson writes a form that Parse can read again, with the
 * derived version number added for readers of the file.
 */
#include "legacy/VersionBundleConfig.h"

#include <nlohmann/json.hpp>

#include "legacy/VersionJson.h"

std::optional<VersionBundleConfig> VersionBundleConfig::Parse(std::string_view text,
                                                              std::string& error) {
    nlohmann::json doc;
    if (!VersionJson::Document(text, kMaxDocumentBytes, doc, error))
        return std::nullopt;
    VersionBundleConfig config;
    if (!VersionJson::Text(doc, "version", config.version, error))
        return std::nullopt;
    // A missing "version" passes the reader and leaves the text empty, which is refused here, so
    // the key is in effect required.
    if (!VersionText::IsValid(config.version)) {
        error = "\"version\" is not a dotted version: " + VersionJson::Quoted(config.version);
        return std::nullopt;
    }
    auto bundles = doc.find("bundles");
    // A missing or null "bundles" is accepted and gives an empty list.
    if (bundles != doc.end() && !bundles->is_null()) {
        if (!bundles->is_array() || bundles->size() > kMaxBundles) {
            error = "\"bundles\" is not an array of at most " + std::to_string(kMaxBundles) +
                    " entries";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < bundles->size(); ++i) {
            const auto& entry = (*bundles)[i];
            VersionBundle bundle;
            std::int64_t level = 0, crc = 0, size = 0;
            std::string why;
            // The chain stops at the first failing field, whose reader fills why. An entry that is
            // not an object fails before any reader runs, so an empty why identifies that case
            // below.
            const bool ok =
                entry.is_object() && VersionJson::Text(entry, "id", bundle.id, why) &&
                VersionJson::Text(entry, "url", bundle.url, why) &&
                VersionJson::Integer(entry, "level", INT32_MIN, INT32_MAX, level, why) &&
                VersionJson::Integer(entry, "crc", 0, UINT32_MAX, crc, why) &&
                VersionJson::Integer(entry, "size", 0, UINT32_MAX, size, why) &&
                VersionJson::Bool(entry, "isEncrypted", bundle.isEncrypted, why);
            if (!ok) {
                error = "bundle entry " + std::to_string(i) + ": " +
                        (why.empty() ? "not an object" : why);
                return std::nullopt;
            }
            // The ranges given to Integer above make these narrowing casts lossless.
            bundle.level = static_cast<std::int32_t>(level);
            bundle.crc = static_cast<std::uint32_t>(crc);
            bundle.size = static_cast<std::uint32_t>(size);
            config.bundles.push_back(std::move(bundle));
        }
    }
    return config;
}

std::string VersionBundleConfig::ToJson() const {
    // nlohmann's ordered object keeps the keys in the order written.
    nlohmann::ordered_json doc;
    doc["versionValue"] = versionValue();
    doc["version"] = version;
    doc["bundles"] = nlohmann::ordered_json::array();
    for (const VersionBundle& bundle : bundles) {
        nlohmann::ordered_json entry;
        entry["id"] = bundle.id;
        entry["url"] = bundle.url;
        entry["level"] = bundle.level;
        entry["crc"] = bundle.crc;
        entry["size"] = bundle.size;
        entry["isEncrypted"] = bundle.isEncrypted;
        doc["bundles"].push_back(std::move(entry));
    }
    // Compact output on one line; invalid UTF-8 in a text is replaced, where the default handler
    // would throw.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
