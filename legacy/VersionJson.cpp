/*
 * Reads JSON without exceptions for the version records: each reader returns false and fills error
 * on a bad value. Callers run Document first to get an object, then the field readers on it or on
 * objects nested in it. A missing or null field counts as success and leaves out untouched, so the
 * caller's initial value is the default.
 */
#include "legacy/VersionJson.h"

namespace VersionJson {

bool Document(std::string_view text, std::size_t maxBytes, nlohmann::json& doc,
              std::string& error) {
    if (text.size() > maxBytes) {
        error = "the document is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // The last argument turns parse exceptions off; bad syntax then yields a discarded value,
    // tested next.
    doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the document is not a JSON object";
        return false;
    }
    return true;
}

bool Text(const nlohmann::json& object, const char* key, std::string& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool Bool(const nlohmann::json& object, const char* key, bool& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    if (!it->is_boolean()) {
        error = std::string("\"") + key + "\" is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool Integer(const nlohmann::json& object, const char* key, std::int64_t min, std::int64_t max,
             std::int64_t& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    bool inRange = false;
    std::int64_t value = 0;
    // Unsigned values are tested first because is_number_integer is true for them too. Comparing
    // before the cast matters: a value above the int64 range would turn negative. A number written
    // as 1.0 is a float, matches neither branch and is refused.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        inRange = u <= static_cast<std::uint64_t>(max);
        value = static_cast<std::int64_t>(u);
    } else if (it->is_number_integer()) {
        value = it->get<std::int64_t>();
        inRange = value >= min && value <= max;
    }
    if (!inRange) {
        error = std::string("\"") + key + "\" is not an integer from " + std::to_string(min) +
                " to " + std::to_string(max);
        return false;
    }
    out = value;
    return true;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text.substr(0, 64)) + (text.size() > 64 ? "...\"" : "\"");
}

}  // namespace VersionJson
