// Fuzzes the older stack's JSON readers: the input is read as a version record and as a
// bundle configuration. Whatever the bytes, the readers must not crash; a configuration that
// is read must write a cache form that reads back to the same bundles and version, and every
// version they accept compares equal to itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/VersionBundleConfig.h"
#include "legacy/VersionConfig.h"

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto record = VersionConfig::Parse(text, error)) {
        Check(VersionText::IsValid(record->version));
        Check(VersionText::Compare(record->version, record->version) == 0);
    } else {
        Check(!error.empty());
    }
    error.clear();
    if (auto config = VersionBundleConfig::Parse(text, error)) {
        std::string again;
        auto back = VersionBundleConfig::Parse(config->ToJson(), again);
        Check(back.has_value());
        Check(back->version == config->version && back->bundles.size() == config->bundles.size());
        for (std::size_t i = 0; i < config->bundles.size(); ++i)
            Check(back->bundles[i].crc == config->bundles[i].crc &&
                  back->bundles[i].id == config->bundles[i].id);
    } else {
        Check(!error.empty());
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    const std::vector<std::string> texts = {
        "",
        "{",
        "null",
        R"({"version": "1.2.3", "language": "zh", "os": "ios", "other": [{"key": "a", "value": "b"}]})",
        R"({"version": "1.2.3", "bundles": [{"id": "a", "url": "a.vb", "level": -5, "crc": 4294967295,
            "size": 0, "isEncrypted": true}]})",
        R"({"version": "99999999999"})",
        R"({"version": "1.2147483647"})",
        R"({"version": "1..2"})",
        R"({"version": "1", "bundles": [{"crc": -1}]})",
        R"({"version": "1", "bundles": [{"crc": 1e10}]})",
        R"({"version": "1", "bundles": [{"level": 18446744073709551615}]})",
        R"({"version": "1", "bundles": [{"id": "\ud800"}]})",
        R"({"version": "1", "other": [{"key": {"deep": [[[[[]]]]]}}]})",
        std::string(2000, '[') + std::string(2000, ']'),
        R"({"version": "1", "bundles": [)" + std::string(100000, ' ') + "]}",
        std::string("{\"version\": \"1\xFF\"}"),
    };
    std::vector<std::vector<std::uint8_t>> inputs;
    for (const std::string& text : texts)
        inputs.emplace_back(text.begin(), text.end());
    return inputs;
}
