/*
 * Parses asset descriptions and reads typed members out of them, reporting failure through a
 * return value and an error text instead of an exception. The readers share one contract: an
 * absent member returns true and leaves the output as it was, so the caller's initial value serves
 * as the default. A member of the wrong form, null included, returns false and also leaves the
 * output alone.
 */
#include "engine/detail/AssetJson.h"

#include <cmath>

#include "engine/ObjectTree.h"

namespace engine::detail {

std::optional<Json> ParseDescription(std::string_view bytes, std::string& error) {
    // The size is checked before parsing, so an oversized text costs no parsing time or memory.
    if (bytes.size() > ObjectTree::kMaxTextBytes) {
        error = "larger than " + std::to_string(ObjectTree::kMaxTextBytes) + " bytes";
        return std::nullopt;
    }
    // The last argument turns exceptions off: bad input gives a discarded value, which has to be
    // tested before any other use.
    Json description = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (description.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!description.is_object()) {
        error = "the description must be a JSON object";
        return std::nullopt;
    }
    return description;
}

bool OptionalText(const Json& d, const char* key, std::string& out, std::string& error) {
    auto it = d.find(key);
    if (it == d.end())
        return true;
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" must be a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool OptionalBool(const Json& d, const char* key, bool& out, std::string& error) {
    auto it = d.find(key);
    if (it == d.end())
        return true;
    if (!it->is_boolean()) {
        error = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool OptionalInt(const Json& d, const char* key, int& out, int min, int max, std::string& error) {
    auto it = d.find(key);
    if (it == d.end())
        return true;
    // Both bounds are included: from 0 to 10, the value 10 passes and 11 is an error. A number
    // written as 3.0 is parsed as floating point and is refused as well.
    if (!it->is_number_integer() || it->get<std::int64_t>() < min ||
        it->get<std::int64_t>() > max) {
        error = std::string("\"") + key + "\" must be a whole number from " + std::to_string(min) +
                " to " + std::to_string(max);
        return false;
    }
    out = static_cast<int>(it->get<std::int64_t>());
    return true;
}

bool OptionalFloat(const Json& d, const char* key, float& out, float min, std::string& error) {
    auto it = d.find(key);
    if (it == d.end())
        return true;
    // Whole numbers are accepted too, and min itself passes. The message prints min with six
    // decimals, so a min of 0 reads "from 0.000000".
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min) {
        error = std::string("\"") + key + "\" must be a number from " + std::to_string(min);
        return false;
    }
    out = static_cast<float>(it->get<double>());
    return true;
}

}  // namespace engine::detail
