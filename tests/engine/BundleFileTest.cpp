// The bundle container: round trips, and hostile bytes refused with a reason and no crash.

#include <cstring>
#include <functional>
#include <limits>

#include "engine/BundleFile.h"
#include "tests/engine/ContentFixture.h"

namespace engine_testing {
namespace {

using engine::BundleFile;
using engine::Bytes;

// A bundle file spelled out field by field, so a test can make any field lie.
struct RawBundle {
    // The defaults describe a small well-formed file with one text entry, whose five bytes fill
    // the whole payload area. Each hostile case then needs to change only the field it is about.
    std::string magic = "SVAB";
    std::uint32_t version = 1;
    std::uint32_t flags = 0;
    std::string name = "ui";
    // When unset, the true length is written. When set, this number is written instead while the
    // text itself stays as it is, so the two disagree. The other optional fields work the same
    // way.
    std::optional<std::uint32_t> nameLength;
    struct Entry {
        std::string kind = "text";
        std::string name = "hello";
        std::string path = "hello.txt";
        // Counted from the start of the payload area, not of the file. The reader gives back
        // offsets from the start of the file, as the round-trip test relies on.
        std::uint64_t offset = 0;
        std::uint64_t size = 5;
        std::optional<std::uint32_t> kindLength;
    };
    std::vector<Entry> entries{Entry{}};
    std::optional<std::uint32_t> count;
    std::string area = "hello";
    std::optional<std::uint64_t> areaSize;

    // Writes the fields in the order the reader expects: magic, version, flags, name, entry count,
    // entries, area size and area. It checks nothing, so impossible values go out as they are.
    Bytes Encode() const {
        Bytes out(magic.begin(), magic.end());
        // Numbers go out lowest byte first, whatever the machine's own order. For example 900,
        // which is 0x384, becomes 84 03 00 00.
        auto u32 = [&out](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        auto u64 = [&out](std::uint64_t v) {
            for (int i = 0; i < 8; ++i)
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        // A text is its 32-bit length followed by its bytes, with no terminator.
        auto text = [&](const std::string& t, std::optional<std::uint32_t> length) {
            u32(length.value_or(static_cast<std::uint32_t>(t.size())));
            out.insert(out.end(), t.begin(), t.end());
        };
        u32(version);
        u32(flags);
        text(name, nameLength);
        u32(count.value_or(static_cast<std::uint32_t>(entries.size())));
        for (const Entry& e : entries) {
            text(e.kind, e.kindLength);
            text(e.name, std::nullopt);
            text(e.path, std::nullopt);
            u64(e.offset);
            u64(e.size);
        }
        u64(areaSize.value_or(area.size()));
        out.insert(out.end(), area.begin(), area.end());
        return out;
    }
};

TEST(BundleFileTest, WhatIsWrittenReadsBackWithNamesKindsPathsAndPayloads) {
    // The middle asset has an empty payload, so the test also covers an entry that takes no room
    // between two that do.
    std::vector<engine::PackedAsset> assets = {
        {"text", "main", "lua/main.lua", Bytes{'p', 'r', 'i', 'n', 't'}},
        {"texture", "Icon", "Icon.png", Bytes{}},
        {"material", "Lit", "mat/Lit.material.json", Bytes{'{', '}'}},
    };
    std::string error;
    auto bytes = BundleFile::Write("ui/login", false, assets, error);
    ASSERT_TRUE(bytes) << error;
    auto index = BundleFile::Read(*bytes, error);
    ASSERT_TRUE(index) << error;
    EXPECT_EQ(index->name, "ui/login");
    EXPECT_FALSE(index->streamedScenes);
    ASSERT_EQ(index->entries.size(), 3u);
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const auto& e = index->entries[i];
        EXPECT_EQ(e.kind, assets[i].kind);
        EXPECT_EQ(e.name, assets[i].name);
        EXPECT_EQ(e.path, assets[i].path);
        // This must hold before the payload is compared, because the iterators below would
        // otherwise run beyond the buffer.
        ASSERT_LE(e.offset + e.size, bytes->size());
        EXPECT_EQ(Bytes(bytes->begin() + static_cast<long>(e.offset),
                        bytes->begin() + static_cast<long>(e.offset + e.size)),
                  assets[i].payload);
    }
    // A bundle without entries is valid, and the streamed-scenes flag survives the round trip.
    auto streamed = BundleFile::Write("levels/a", true, {}, error);
    ASSERT_TRUE(streamed);
    EXPECT_TRUE(BundleFile::Read(*streamed, error)->streamedScenes);
}

TEST(BundleFileTest, TheWriterRefusesNamesAndKindsTheReaderWouldRefuse) {
    std::string error;
    EXPECT_FALSE(BundleFile::Write("", false, {}, error));
    EXPECT_FALSE(BundleFile::Write("ui", false, {{"te xt", "a", "", {}}}, error));
    EXPECT_FALSE(BundleFile::Write("ui", false, {{"text", "", "", {}}}, error));
    // The explicit length keeps the zero byte inside the name. Built from the literal alone, the
    // string would end after "u" and be a valid name.
    EXPECT_FALSE(BundleFile::Write(std::string("u\0i", 3), false, {}, error));
}

TEST(BundleFileTest, EveryTruncationOfAValidFileIsRefused) {
    RawBundle raw;
    RawBundle::Entry icon;
    icon.kind = "texture";
    icon.name = "icon";
    // Offset 5 with size 0 sits exactly at the end of the five-byte area, which is still allowed.
    icon.offset = 5;
    icon.size = 0;
    raw.entries.push_back(icon);
    Bytes full = raw.Encode();
    std::string error;
    // The full file must be accepted first, or the cuts below could be refused for some unrelated
    // reason.
    ASSERT_TRUE(BundleFile::Read(full, error)) << error;
    // The lengths run from an empty file to one byte short of the full one. Clearing the error
    // each time makes every refusal give its own reason.
    for (std::size_t length = 0; length < full.size(); ++length) {
        Bytes cut(full.begin(), full.begin() + static_cast<long>(length));
        error.clear();
        EXPECT_FALSE(BundleFile::Read(cut, error)) << "accepted a cut at " << length;
        EXPECT_FALSE(error.empty());
    }
}

// One way to damage the default file: a function that edits it, and part of the message that must
// come back.
struct HostileCase {
    const char* what;
    std::function<void(RawBundle&)> spoil;
    const char* reason;  // a fragment of the refusal
};

// The content fixture is already a test class, so the parameter is added through the interface
// alone; deriving from TestWithParam too would bring in a second test base.
class HostileBundleTest : public ContentFixture,
                          public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileBundleTest, IsRefusedWithAReasonAndOpensNothing) {
    RawBundle raw;
    GetParam().spoil(raw);
    Bytes bytes = raw.Encode();
    std::string error;
    EXPECT_FALSE(BundleFile::Read(bytes, error));
    // Matching the reason shows that the intended check refused the bytes and not an earlier one.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;

    // The same bytes then go through the public way in, which must log one error and leave no
    // bundle registered.
    EXPECT_FALSE(engine::AssetBundle::LoadFromMemory(bytes));
    EXPECT_EQ(Errors("malformed bundle"), 1u);
    EXPECT_EQ(engine::AssetBundle::loadedCount(), 0u);
}

constexpr std::uint32_t kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

// Several numbers are chosen to upset careless sums. A kind length of kMax32 - 3 wraps to 0 in 32
// bits once 4 is added. Forty entries need at least 40 x 28 = 1120 bytes of index, 28 being three
// lengths and two 64-bit numbers, far more than this file holds.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileBundleTest,
    ::testing::Values(
        HostileCase{"bad magic", [](RawBundle& b) { b.magic = "PK\3\4"; }, "bad magic"},
        HostileCase{"newer version", [](RawBundle& b) { b.version = 2; }, "version 2"},
        HostileCase{"unknown flags", [](RawBundle& b) { b.flags = 6; }, "unknown flags"},
        HostileCase{"name length past the end", [](RawBundle& b) { b.nameLength = 900; },
                    "past the end"},
        HostileCase{"huge name length", [](RawBundle& b) { b.nameLength = kMax32; }, "longer than"},
        HostileCase{"empty name", [](RawBundle& b) { b.name.clear(); }, "name is empty"},
        HostileCase{"huge entry count", [](RawBundle& b) { b.count = kMax32; }, "does not fit"},
        HostileCase{"count larger than the index", [](RawBundle& b) { b.count = 40; },
                    "does not fit"},
        HostileCase{"huge kind length", [](RawBundle& b) { b.entries[0].kindLength = kMax32 - 3; },
                    "longer than"},
        HostileCase{"kind with other characters", [](RawBundle& b) { b.entries[0].kind = "te/xt"; },
                    "letters and digits"},
        HostileCase{"payload past the area", [](RawBundle& b) { b.entries[0].size = 6; },
                    "outside the payload area"},
        HostileCase{"offset past the area", [](RawBundle& b) { b.entries[0].offset = 99; },
                    "outside the payload area"},
        HostileCase{"size that wraps around",
                    [](RawBundle& b) {
                        // In 64 bits, 2 plus kMax64 wraps to 1, which looks as if it fits in the
                        // five-byte area. The reader has to refuse it all the same.
                        b.entries[0].offset = 2;
                        b.entries[0].size = kMax64;
                    },
                    "outside the payload area"},
        HostileCase{"area size larger than the file", [](RawBundle& b) { b.areaSize = 1u << 30; },
                    "the header says"},
        HostileCase{"bytes after the area",
                    [](RawBundle& b) {
                        // The size is fixed at 5 before the tail is added. Left unset, it would
                        // follow the longer area and the file would be consistent again.
                        b.areaSize = b.area.size();
                        b.area += "tail";
                    },
                    "the header says"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
        // Test names may not hold spaces or punctuation, so each such character becomes an
        // underscore and "bad magic" turns into "bad_magic". The cast is needed because isalnum is
        // undefined for negative char values.
        std::string name;
        for (char c : std::string(info.param.what))
            name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
        return name;
    });

}  // namespace
}  // namespace engine_testing
