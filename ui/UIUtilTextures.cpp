// The interface utilities' textures and the record of used assets.

#include <array>
#include <string>

#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/render/Texture.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"
#include "host/core/PathJoin.h"
#include "ui/UIUtil.h"

namespace Core::Utilities {

engine::Texture2D* UIUtil::GetTexture(std::string_view name) {
    return dynamic_cast<engine::Texture2D*>(Resourcer::GetTexture("Texture", name, true));
}

void UIUtil::RecycleTexture(std::string_view name) {
    const std::array<std::string, 1> args = {std::string(name)};
    Resourcer::Recycle(Logger::Format(textureFormat, args));
}

void UIUtil::SaveRecordResource() {
    if (!engine::Application::isEditor())
        return;
    std::string text;
    for (const std::string& path : AssetMgr::instance().useAssets)
        text += "\n" + path;
    // The record goes under the temporary folder, not to a fixed drive.
    const auto file =
        Core::PathJoin::UnderRoot(engine::Application::temporaryCachePath(), "splitResource.txt");
    if (!file || !FileTool::WriteAllText(*file, text))
        engine::Log::Error("[UIUtil - SaveRecordResource] could not write splitResource.txt");
}

}  // namespace Core::Utilities
