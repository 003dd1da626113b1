/*
 * Builds and reads the separated texts that carry version numbers, bundle lists and key-value
 * lists. SetCurrentNumber, SetUpdate and SetComFileList return fragments that begin with the field
 * separator, so they can follow text already written, while the getters split a text afresh and
 * pick a field by position. Nothing is escaped, so a value that contains a separator reads back as
 * different fields.
 */
#include "delivery/DeliveryConst.h"

#include "assets/AssetConst.h"
#include "delivery/DeliveryText.h"
#include "host/core/Logger.h"

using Core::DeliveryText;

namespace {

std::vector<std::string> ToStrings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

// The separator, then the text (built by appending: GCC 12 warns falsely on operator+).
std::string AfterGap(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    out += AssetConst::FLG_GAP;
    out += text;
    return out;
}

}  // namespace

std::string DeliveryConst::SetCurrentNumber(std::int32_t number) {
    return AfterGap(std::to_string(number));
}

std::string DeliveryConst::GetCurrentAppNumer(std::string_view text) {
    // Index 0 needs no size check: SplitFields yields one field even for empty text.
    return std::string(DeliveryText::SplitFields(text, AssetConst::FLG_GAP)[0]);
}

std::optional<std::string> DeliveryConst::GetCurrentNumber(std::string_view text) {
    auto fields = DeliveryText::SplitFields(text, AssetConst::FLG_GAP);
    if (fields.size() < 2)
        return std::nullopt;
    return std::string(fields[1]);
}

std::string DeliveryConst::SetUpdate(const std::vector<std::string>& list) {
    return AfterGap(DeliveryText::JoinFields(list, AssetConst::FILE_GAP));
}

std::optional<std::vector<std::string>> DeliveryConst::GetUpdate(std::string_view text) {
    auto fields = DeliveryText::SplitFields(text, AssetConst::FLG_GAP);
    // "5;12;a,b" has three fields and gives a and b; "5;12" has two and gives none.
    if (fields.size() < 3)
        return std::nullopt;
    // An empty field is the list the writer makes of no bundles, not one empty path.
    if (fields[2].empty())
        return std::vector<std::string>{};
    return ToStrings(DeliveryText::SplitFields(fields[2], AssetConst::FILE_GAP));
}

std::string DeliveryConst::SetComFileList(const std::vector<std::string>& list) {
    return AfterGap(DeliveryText::JoinFields(list, AssetConst::FILE_GAP));
}

std::optional<std::vector<std::string>> DeliveryConst::GetComFileList(
    std::optional<std::string_view> text) {
    // SetComFileList turns an empty list into the lone separator, one character long, so the
    // length test maps it back to an empty list.
    if (!text || text->size() < 2)
        return std::vector<std::string>{};
    auto fields = DeliveryText::SplitFields(*text, AssetConst::FLG_GAP);
    if (fields.size() < 2)
        return std::nullopt;
    return ToStrings(DeliveryText::SplitFields(fields[1], AssetConst::FILE_GAP));
}

std::string DeliveryConst::DicToVer(const Core::KeyValueList& list) {
    std::string out;
    for (const auto& [key, value] : list.Entries()) {
        if (!out.empty())
            out += AssetConst::FILE_GAP;
        out += key;
        out += AssetConst::FILE_INFO_GAP;
        out += value;
    }
    return out;
}

std::optional<Core::KeyValueList> DeliveryConst::VerToDic(std::optional<std::string_view> text) {
    Core::KeyValueList list;
    if (!text || text->empty())
        return list;
    for (std::string_view entry : DeliveryText::SplitFields(*text, AssetConst::FILE_GAP)) {
        // Parts after the second are dropped, so "a:1:2" gives key a with value 1.
        auto parts = DeliveryText::SplitFields(entry, AssetConst::FILE_INFO_GAP);
        if (parts.size() < 2)
            return std::nullopt;
        // The first value of a repeated key stays and reading goes on, unlike the missing ':'
        // above, which rejects the whole text.
        if (!list.Add(std::string(parts[0]), std::string(parts[1])))
            Logger::Log("repeat path error : " + std::string(parts[0]));
    }
    return list;
}
