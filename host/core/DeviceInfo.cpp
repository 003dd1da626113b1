/*
 * Reads the device information JSON into fields and makes a masked copy of it for the log. Parse
 * and ForLog both parse without exceptions and then test for an object, so broken JSON is handled
 * like a wrong type. Parse notes each key it could not read and goes on with the rest; ForLog
 * keeps a few descriptive values and passes other strings through MaskIdentifier.
 */
#include "host/core/DeviceInfo.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace Core {
namespace {

constexpr std::string_view kMask = "***";
constexpr std::size_t kShownTail = 4;
constexpr std::size_t kMinLengthForTail = 12;

bool IsDescriptive(std::string_view key) {
    return key == "device_model" || key == "os_name" || key == "os_ver" || key == "group_id";
}

template <class Json>
std::optional<std::string> TextOf(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (it->is_string())
        return it->template get<std::string>();
    // A number is accepted as its JSON text, so os_ver may arrive as 4.3 or as a string.
    if (it->is_number())
        return it->dump();
    return std::nullopt;
}

std::optional<int> Int32Of(const nlohmann::json& value) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // Must come before the signed test, which is also true for unsigned values: one above the
    // int64 range would wrap in that conversion.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        return v <= std::uint64_t(kMax) ? std::optional<int>(int(v)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        return v >= kMin && v <= kMax ? std::optional<int>(int(v)) : std::nullopt;
    }
    if (value.is_number_float()) {
        double v = value.get<double>();
        // 2.0 reads as 2, while 2.5 gives none.
        if (std::isfinite(v) && v == std::floor(v) && v >= kMin && v <= kMax)
            return int(v);
        return std::nullopt;
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        std::int32_t v = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole string must be the number: 2x, a leading space or a plus sign gives none.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty())
            return int(v);
    }
    return std::nullopt;
}

}  // namespace

std::optional<DeviceInfo> DeviceInfo::Parse(std::string_view json) {
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object())
        return std::nullopt;
    DeviceInfo info;
    auto readText = [&](const char* key, std::string& field) {
        if (auto text = TextOf(doc, key))
            field = std::move(*text);
        else
            info.unreadKeys.emplace_back(key);
    };
    readText("udid", info.udid);
    readText("device_model", info.device_model);
    readText("os_ver", info.os_ver);
    readText("mac_addr", info.mac_addr);
    readText("os_name", info.os_name);
    auto group = doc.find("group_id");
    std::optional<int> groupId = group != doc.end() ? Int32Of(*group) : std::nullopt;
    if (groupId)
        info.group_id = *groupId;
    else
        info.unreadKeys.emplace_back("group_id");
    return info;
}

std::string DeviceInfo::ForLog(std::string_view json) {
    if (json.empty())
        return {};
    nlohmann::ordered_json doc =
        nlohmann::ordered_json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object())
        return "(device information that is not a JSON object, " + std::to_string(json.size()) +
               " bytes)";
    for (auto& [key, value] : doc.items()) {
        // A descriptive key holding an object, array or boolean is still masked, since nested
        // content is not looked into.
        if (IsDescriptive(key) && (value.is_string() || value.is_number()))
            continue;
        value = value.is_string() ? MaskIdentifier(value.get_ref<const std::string&>())
                                  : std::string(kMask);
    }
    return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string DeviceInfo::MaskIdentifier(std::string_view id) {
    if (id.empty())
        return {};
    std::string masked(kMask);
    // From 12 bytes up, the tail leaves at least 8 hidden: 0123456789ab gives ***89ab, while 11
    // bytes give *** alone.
    if (id.size() < kMinLengthForTail)
        return masked;
    std::string_view tail = id.substr(id.size() - kShownTail);
    // The last four bytes may cut a multi-byte UTF-8 character, so the tail is added when it is
    // all printable ASCII and left out otherwise.
    for (unsigned char c : tail)
        if (c < 0x20 || c >= 0x7F)
            return masked;
    masked += tail;
    return masked;
}

}  // namespace Core
