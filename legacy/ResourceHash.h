#pragma once
// Path keys of the alternative resource framework: a 64-bit FNV-1 key over the path's UTF-16
// units, each unit normalised first (a backslash becomes a slash, every other unit takes ICU's
// simple lower-case mapping). UTF-8 text is converted to UTF-16 first, bad bytes becoming
// U+FFFD, so every table keyed by path ignores case and separator style.
//
//   ResourceHash::FNVHashForPath("UI\\Main") == ResourceHash::FNVHashForPath("ui/main")
//
// Main thread only (GetUniquePath shares one builder).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace GameResource {

class ResourceHash {
public:
    static constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ULL;
    static constexpr std::uint64_t kPrime = 0x100000001b3ULL;

    // None (a null path) keys to 0; the empty path keys to the offset basis.
    static std::uint64_t FNVHashForPath(std::optional<std::string_view> path);
    static std::uint64_t FNVHashForPath(const char* path);
    // The same over UTF-16 units; a null array keys to 0.
    static std::uint64_t FNVHashForPath(const char16_t* units, std::size_t count);

    // The normalised path (UTF-8) as one shared text: equal normalised paths answer the same
    // object, which lives for the process.
    static const std::string& GetUniquePath(std::string_view path);

    // One unit normalised as the key sees it.
    static char16_t NormaliseUnit(char16_t unit);
    // UTF-8 to UTF-16 units, bad bytes as U+FFFD.
    static std::u16string ToUtf16(std::string_view text);
};

}  // namespace GameResource
