/*
 * Picks a bundle from the script's name and reads the file through the installed script source.
 * The reader itself is created on first demand and kept by the binding layer, not here.
 */
#include "host/script/LuaLoadFileSLV.h"

#include "host/script/IScriptSource.h"

std::string LuaLoadFileSLV::BundlePathFor(std::string_view fileName) {
    constexpr std::string_view kConfigPrefix = "config/";
    // A name shorter than the prefix fails at once, so the loop never reads past its end.
    // "Config/Item" goes to the config bundle, while "config" without the slash goes to the script
    // bundle.
    bool config = fileName.size() >= kConfigPrefix.size();
    for (std::size_t i = 0; config && i < kConfigPrefix.size(); ++i) {
        char c = fileName[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        config = c == kConfigPrefix[i];
    }
    return config ? kConfigBundle : kLuaBundle;
}

std::optional<std::string> LuaLoadFileSLV::Read(const std::string& fileName) {
    auto source = Core::IScriptSource::Installed();
    if (!source)
        return std::nullopt;
    // The name is passed on whole, with its "config/" prefix.
    return source->GetLua(BundlePathFor(fileName), fileName);
}

std::shared_ptr<luabind::ScriptReader> LuaLoadFileSLV::Instance() {
    if (auto installed = luabind::ScriptReader::Installed())
        return installed;
    auto reader = std::make_shared<LuaLoadFileSLV>();
    luabind::ScriptReader::Install(reader);
    return reader;
}

void LuaLoadFileSLV::SetInstance(std::shared_ptr<luabind::ScriptReader> reader) {
    luabind::ScriptReader::Install(std::move(reader));
}
