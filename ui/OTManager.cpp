/*
 * Holds the key-to-text map and leaves parsing and marker replacement to OTText. Loading runs from
 * LoadOT through the one-argument AddOT, whose sink stores each parsed pair; reading runs from the
 * static Get through GetOT.
 */
#include "ui/OTManager.h"

#include <stdexcept>

#include "assets/Resourcer.h"
#include "engine/Log.h"
#include "ui/OTText.h"

namespace Core::Manager {

OTManager& OTManager::instance() {
    static OTManager _instance{InstanceTag{}};
    return _instance;
}

OTManager::OTManager() {
    // Builds the single table first through the tagged constructor, which is a different one, so
    // this call doesn't recurse before the throw.
    instance();
    throw std::logic_error("Error: Please use instance to get OTManager.");
}

bool OTManager::ContainsOT(std::string_view key) const {
    return _text.find(key) != _text.end();
}

void OTManager::AddOT(const std::string& key, const std::string& value) {
    // emplace leaves an existing entry untouched and reports false.
    if (!_text.emplace(key, value).second)
        engine::Log::Error("AddOT - Error: Duplicate " + key + " in OT files");
}

void OTManager::AddOT(std::string_view text) {
    OTText::Merge(text, [this](std::string key, std::string value) {
        // Unlike the two-argument form, the last one wins: "A=1" followed by "A=2" leaves "2".
        _text.insert_or_assign(std::move(key), std::move(value));
    });
}

void OTManager::Clear() {
    _text.clear();
}

void OTManager::LoadOT(std::string_view type, std::string_view name) {
    if (auto text = Utilities::Resourcer::GetText(type, name))
        AddOT(std::string_view(*text));
}

void OTManager::LoadDefaultOT() {
    LoadOT("CONFIG", "OT");
}

std::string OTManager::Get(std::string_view key, std::span<const std::string> args) {
    return instance().GetOT(key, args);
}

std::string OTManager::GetOT(std::string_view key, std::span<const std::string> args) const {
    auto it = _text.find(key);
    if (it == _text.end())
        return {};
    return OTText::ReplaceMarkers(it->second, args);
}

}  // namespace Core::Manager
