#pragma once
// Shared reading steps of the older stack's JSON records: the document must be an object of
// bounded size; a field that is present must have its type (a missing one keeps its default).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace VersionJson {

bool Document(std::string_view text, std::size_t maxBytes, nlohmann::json& doc, std::string& error);
bool Text(const nlohmann::json& object, const char* key, std::string& out, std::string& error);
bool Bool(const nlohmann::json& object, const char* key, bool& out, std::string& error);
// An integer within [min, max].
bool Integer(const nlohmann::json& object, const char* key, std::int64_t min, std::int64_t max,
             std::int64_t& out, std::string& error);
// At most 64 bytes of the text, quoted, for error lines.
std::string Quoted(std::string_view text);

}  // namespace VersionJson
