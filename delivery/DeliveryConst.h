#pragma once
// The version-text operations of the asset constants: the local version file's fields,
// the updated-bundle list, the preload list and key-value lists. They belong to AssetConst
// (assets/AssetConst.h, which holds the file names and separators they use) and live here
// until they move into it under the same names.
//
// The texts are single-character-separated fields, never trimmed or escaped (see
// docs/delivery-formats.md). Readers answer none for a text they cannot read.

#include "delivery/KeyValueList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DeliveryConst {
    // ';' followed by the decimal number.
    static std::string SetCurrentNumber(std::int32_t number);
    // Field 0 of the text split on ';' (a text always has one).
    static std::string GetCurrentAppNumer(std::string_view text);
    // Field 1 of the text split on ';'; none when the text has no second field.
    static std::optional<std::string> GetCurrentNumber(std::string_view text);

    // ';' followed by the list joined with ','.
    static std::string SetUpdate(const std::vector<std::string>& list);
    // Field 2 of the text split on ';', split on ','; an empty field gives an empty list;
    // none when the text has no third field.
    static std::optional<std::vector<std::string>> GetUpdate(std::string_view text);

    // The preload list: ';' followed by the list joined with ','.
    static std::string SetComFileList(const std::vector<std::string>& list);
    // A missing text or one shorter than two characters gives an empty list; otherwise
    // field 1 of the text split on ';', split on ','; none when there is no field 1.
    static std::optional<std::vector<std::string>> GetComFileList(
        std::optional<std::string_view> text);

    // key:value entries joined with ',' in the list's order.
    static std::string DicToVer(const Core::KeyValueList& list);
    // An empty or missing text gives an empty list. Each ','-separated entry is split on
    // ':' into key (part 0) and value (part 1); a repeated key is logged at debug level
    // and skipped; an entry without ':' makes the text unreadable (none).
    static std::optional<Core::KeyValueList> VerToDic(std::optional<std::string_view> text);
};
