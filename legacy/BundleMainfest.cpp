/*
 * Gathers bundle states, path owners and dependency lists in insertion-ordered tables and turns
 * them into one little-endian byte image. The Add methods fill the tables, ToBytes walks them in a
 * fixed order, each led by its int32 entry count, and SaveBytes hands that image to the atomic
 * writer. The image carries no field names or tags, so a change of order or width here needs the
 * same change in BundleMainfestReader::Read.
 */
#include "legacy/BundleMainfest.h"

#include <unicode/ustring.h>

#include <algorithm>

#include "delivery/AtomicFile.h"
#include "legacy/ResourceHash.h"

namespace BundleManager {

namespace {

// Shifting fixes the byte order whatever the host's own: 0x01020304 goes out as 04 03 02 01.
void Int32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Int64(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Count(std::vector<std::uint8_t>& out, std::size_t count) {
    Int32(out, static_cast<std::uint32_t>(count));
}

}  // namespace

void BundleMainfest::AppendText(std::vector<std::uint8_t>& out, std::string_view text) {
    const std::u16string units = GameResource::ResourceHash::ToUtf16(text);
    // Three bytes per unit is the upper bound: a lone unit takes at most three, U+FFFD included,
    // and a surrogate pair takes four for its two units.
    std::string utf8(units.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(utf8.data(), static_cast<int32_t>(utf8.size()), &length,
                       reinterpret_cast<const UChar*>(units.data()),
                       static_cast<int32_t>(units.size()), 0xFFFD, nullptr, &status);
    utf8.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    // The count is in UTF-16 units, not bytes: U+00E9 gives 1 and two bytes, U+1F600 gives 2 and
    // four bytes.
    Count(out, units.size());
    out.insert(out.end(), utf8.begin(), utf8.end());
}

void BundleMainfest::AddPathToBundle(const std::string& path, const std::string& bundleName) {
    m_pathToBundle[path] = bundleName;
}

void BundleMainfest::AddBundleDepend(const std::string& bundleName, const std::string& dependName) {
    auto& list = m_bundleDepend[bundleName];
    if (std::find(list.begin(), list.end(), dependName) == list.end())
        list.push_back(dependName);
}

void BundleMainfest::AddBundleState(const std::vector<BundleState>* states) {
    if (!states)
        return;
    // The test has to precede operator[], which would itself make the entry. An id repeated within
    // the same vector is dropped too.
    for (const BundleState& state : *states)
        if (!m_bundleStates.contains(state.bundleID))
            m_bundleStates[state.bundleID] = state;
}

void BundleMainfest::Clear() {
    m_bundleStates.clear();
    m_pathToBundle.clear();
    m_bundleDepend.clear();
}

std::vector<std::uint8_t> BundleMainfest::ToBytes() const {
    std::vector<std::uint8_t> out;
    Count(out, m_bundleStates.entries().size());
    for (const auto& [id, state] : m_bundleStates.entries()) {
        AppendText(out, state.bundleID);
        Int32(out, state.crc);
        Int32(out, state.compressCrc);
        // The cast keeps the bit pattern, so the default version of -1 is written as FF FF FF FF
        // and reads back as -1.
        Int32(out, static_cast<std::uint32_t>(state.version));
        Int64(out, static_cast<std::uint64_t>(state.size));
        Int32(out, static_cast<std::uint32_t>(state.loadState));
        Int32(out, static_cast<std::uint32_t>(state.storePos));
    }
    Count(out, m_pathToBundle.entries().size());
    for (const auto& [path, bundle] : m_pathToBundle.entries()) {
        AppendText(out, path);
        AppendText(out, bundle);
    }
    Count(out, m_bundleDepend.entries().size());
    for (const auto& [bundle, depends] : m_bundleDepend.entries()) {
        AppendText(out, bundle);
        Count(out, depends.size());
        for (const std::string& depend : depends)
            AppendText(out, depend);
    }
    return out;
}

bool BundleMainfest::SaveBytes(const std::string& filePath) const {
    return Core::AtomicFile::WriteAll(filePath, ToBytes());
}

}  // namespace BundleManager
