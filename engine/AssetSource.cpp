/*
 * Derives an asset's kind and name from a file name alone, trying the image suffix first, then a
 * described JSON kind, and falling back to text.
 */
#include "engine/AssetSource.h"

#include "engine/AssetKinds.h"
#include "engine/detail/AsciiCase.h"

namespace engine {
namespace {

// The file name without its last extension; a leading dot does not start an extension.
std::string_view Stem(std::string_view fileName) {
    std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    // The size test comes first, as the subtraction would wrap around for a text shorter than the
    // suffix.
    return text.size() >= suffix.size() &&
           detail::EqualsIgnoreAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

SourceKind ClassifySourceFile(std::string_view fileName, const DescribedKindLookup& describedKind) {
    if (EndsWithIgnoreCase(fileName, ".png") && fileName.size() > 4)
        return {"texture", std::string(Stem(fileName))};
    if (EndsWithIgnoreCase(fileName, ".json") && describedKind) {
        std::string_view base = Stem(fileName);
        std::size_t dot = base.rfind('.');
        // "Login.template.json" gives the kind "template" and the name "Login". With an unknown
        // kind, or nothing before the dot, it becomes a text: "a.foo.json" is then named "a.foo".
        if (dot != std::string_view::npos && dot > 0) {
            if (auto kind = describedKind(base.substr(dot + 1)))
                return {*kind, std::string(base.substr(0, dot))};
        }
    }
    return {"text", std::string(Stem(fileName))};
}

std::optional<std::string> EngineDescribedKind(std::string_view kind) {
    const AssetKindInfo* info = AssetKinds::Find(kind);
    if (!info || info->name() == "text" || info->name() == "texture")
        return std::nullopt;
    return info->name();
}

}  // namespace engine
