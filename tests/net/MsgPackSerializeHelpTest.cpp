/*
 * Checks the MessagePack helper in both directions: exact bytes for small maps, a nested value
 * that survives a round trip, and input that must give an empty result. Malformed bytes go to
 * Unpack, and a well-formed value of the wrong type goes to Deserialize.
 */
#include "net/MsgPackSerializeHelp.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

using Solvane::Net::Bytes;
using Solvane::Net::MsgPackSerializeHelp;

TEST(MsgPackSerializeHelp, SerializesTheHostsOwnBodies) {
    EXPECT_EQ(MsgPackSerializeHelp::Serialize(std::map<std::string, int>{}), Bytes{0x80});
    // 0x81 opens a map of one entry, 0xA1 a one-character text, 0x74 is 't' and 0x00 the value.
    EXPECT_EQ(MsgPackSerializeHelp::Serialize(std::map<std::string, int>{{"t", 0}}),
              (Bytes{0x81, 0xA1, 0x74, 0x00}));
}

TEST(MsgPackSerializeHelp, DeserializeRoundTrips) {
    std::map<std::string, std::vector<int>> value{{"a", {1, 2, 300}}, {"bee", {}}};
    Bytes packed = MsgPackSerializeHelp::Serialize(value);
    EXPECT_EQ(MsgPackSerializeHelp::Deserialize<decltype(value)>(packed), value);
    using TextToInt = std::map<std::string, int>;
    EXPECT_EQ(MsgPackSerializeHelp::Deserialize<TextToInt>(Bytes{0x81, 0xA1, 0x74, 0x00}),
              (TextToInt{{"t", 0}}));
}

TEST(MsgPackSerializeHelp, BadInputGivesNothing) {
    engine::Log::Reset();
    // Well-formed bytes that only the depth limit can refuse: each 0x91 nests one level deeper,
    // and the nil closes the innermost.
    Bytes deep(MsgPackSerializeHelp::MAX_DEPTH + 10, 0x91);  // arrays of one array of ...
    deep.push_back(0xC0);
    const std::vector<Bytes> cases{
        {},                                   // nothing
        {0x92, 0x01},                         // array of two with one item
        {0xDD, 0xFF, 0xFF, 0xFF, 0xFF},       // array claiming 4 billion items
        {0xDF, 0x7F, 0xFF, 0xFF, 0xFF},       // map claiming 2 billion entries
        {0xDB, 0xFF, 0xFF, 0xFF, 0xF0, 'a'},  // text claiming 4 GiB
        {0xC1},                               // never-used type byte
        deep,
    };
    for (const Bytes& bad : cases) {
        EXPECT_FALSE(MsgPackSerializeHelp::Unpack(bad).has_value()) << bad.size() << " bytes";
    }
    // One warning for each case, the empty input included.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "MsgPackSerializeHelp.Unpack"),
              cases.size());
    // Unpacks, but as the wrong type.
    EXPECT_FALSE(MsgPackSerializeHelp::Deserialize<std::string>(Bytes{0x80}).has_value());
}

}  // namespace
