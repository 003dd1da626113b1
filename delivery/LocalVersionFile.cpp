/*
 * Turns the three fields of the local version text into a LocalVersionFile and back. DeliveryConst
 * splits and builds the fields, while this code converts the numbers and decides which failures
 * make the whole text invalid. Read keeps an absent file apart from a damaged one, so a caller can
 * treat the two differently.
 */
#include "delivery/LocalVersionFile.h"

#include "delivery/AtomicFile.h"
#include "delivery/DeliveryConst.h"
#include "delivery/DeliveryText.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"

namespace Core {

std::optional<LocalVersionFile> LocalVersionFile::Parse(std::string_view text) {
    std::string appField = DeliveryConst::GetCurrentAppNumer(text);
    auto updateField = DeliveryConst::GetCurrentNumber(text);
    auto bundles = DeliveryConst::GetUpdate(text);
    if (!updateField || !bundles)
        return std::nullopt;
    LocalVersionFile file;
    // Only the application field may be empty; the version then stays -1, and ToText writes it as
    // -1, not as an empty field.
    if (!appField.empty()) {
        auto app = DeliveryText::ParseDecimal<std::int32_t>(appField);
        if (!app)
            return std::nullopt;
        file.appVersion = *app;
    }
    auto update = DeliveryText::ParseDecimal<std::int32_t>(*updateField);
    if (!update)
        return std::nullopt;
    file.updateVersion = *update;
    file.updatedBundles = std::move(*bundles);
    return file;
}

std::string LocalVersionFile::ToText() const {
    return std::to_string(appVersion) + DeliveryConst::SetCurrentNumber(updateVersion) +
           DeliveryConst::SetUpdate(updatedBundles);
}

LocalVersionFile::ReadResult LocalVersionFile::Read(const std::string& path) {
    ReadResult result;
    if (!FileTool::IsExistFile(path))
        return result;
    auto text = FileTool::ReadAllText(path);
    if (text) {
        if (auto parsed = Parse(*text)) {
            result.state = State::Read;
            result.file = std::move(*parsed);
            return result;
        }
    }
    // A failed read and a failed parse both arrive here; result.file still holds its defaults.
    Logger::LogError("LocalVersionFile unreadable:path={0}", path);
    result.state = State::Unreadable;
    return result;
}

bool LocalVersionFile::Write(const std::string& path) const {
    return AtomicFile::WriteAllText(path, ToText());
}

}  // namespace Core
