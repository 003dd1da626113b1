/*
 * Runs hand-packed MessagePack bytes through Unpack and NetDataEvent::Convert, then compares the
 * resulting NetValue trees. The tests cover scalars, nested containers and map keys of several
 * types. A NetDictionary is an ordered list of entries with text keys, so order is checked by
 * index and values are looked up with Find, which gives null for a missing key.
 */
#include "net/NetDataEvent.h"

#include <gtest/gtest.h>

#include "net/MsgPackSerializeHelp.h"

namespace {

using Solvane::Events::NetDataEvent;
using Solvane::Net::Bytes;
using Solvane::Net::MsgPackSerializeHelp;
using Solvane::Net::NetArray;
using Solvane::Net::NetDictionary;
using Solvane::Net::NetValue;

NetValue ConvertBytes(const Bytes& bytes) {
    auto handle = MsgPackSerializeHelp::Unpack(bytes);
    EXPECT_TRUE(handle.has_value());
    // A failed unpack has already marked the test as failed; the default value avoids
    // dereferencing an empty handle.
    return handle ? NetDataEvent::Convert(handle->get()) : NetValue{};
}

TEST(NetDataEvent, ConvertsScalars) {
    struct Case {
        Bytes packed;
        NetValue expected;
    };
    // Integers become int64, and UINT64_MAX, which does not fit there, stays unsigned. The 32-bit
    // float 0x3FC00000 is exactly 1.5, so it can be compared for equality. For the extension value
    // 0xD4 only the data byte 0x2A is kept; its type number 7 is dropped.
    const std::vector<Case> cases{
        {{0xC0}, {nullptr}},
        {{0xC3}, {true}},
        {{0x05}, {std::int64_t{5}}},
        {{0xFF}, {std::int64_t{-1}}},
        {{0xD3, 0x80, 0, 0, 0, 0, 0, 0, 0}, {INT64_MIN}},
        {{0xCF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {UINT64_MAX}},
        {{0xCA, 0x3F, 0xC0, 0x00, 0x00}, {1.5}},
        {{0xA2, 'h', 'i'}, {std::string("hi")}},
        {{0xC4, 0x02, 0x00, 0xFF}, {Bytes{0x00, 0xFF}}},
        {{0xD4, 0x07, 0x2A}, {Bytes{0x2A}}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ConvertBytes(c.packed) == c.expected) << "type byte " << int(c.packed[0]);
    }
}

TEST(NetDataEvent, AMapHoldingAnArrayOfMapsBecomesNestedDictionaries) {
    // {"list": [{"id": 1}, {"id": 2, "name": "b"}], "n": 3}
    Bytes packed{0x82, 0xA4, 'l',  'i',  's', 't', 0x92, 0x81, 0xA2, 'i', 'd',  0x01, 0x82, 0xA2,
                 'i',  'd',  0x02, 0xA4, 'n', 'a', 'm',  'e',  0xA1, 'b', 0xA1, 'n',  0x03};
    NetValue value = ConvertBytes(packed);
    ASSERT_TRUE(value.Is<NetDictionary>());
    ASSERT_EQ(value.As<NetDictionary>().size(), 2u);
    EXPECT_EQ(value.As<NetDictionary>()[0].key, "list");  // the map's order
    const NetValue* list = value.Find("list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Is<NetArray>());
    ASSERT_EQ(list->As<NetArray>().size(), 2u);
    EXPECT_TRUE(*list->As<NetArray>()[0].Find("id") == NetValue{std::int64_t{1}});
    EXPECT_TRUE(*list->As<NetArray>()[1].Find("name") == NetValue{std::string("b")});
    EXPECT_TRUE(*value.Find("n") == NetValue{std::int64_t{3}});
    EXPECT_EQ(value.Find("missing"), nullptr);
}

TEST(NetDataEvent, KeysBecomeText) {
    // {1: "a", -2: "b", true: "c", nil: "d", 0.5: "e", [1]: "f", "x": "g", "x": "h"}
    Bytes packed{0x88, 0x01, 0xA1, 'a',  0xFE, 0xA1, 'b',  0xC3, 0xA1, 'c', 0xC0, 0xA1,
                 'd',  0xCB, 0x3F, 0xE0, 0,    0,    0,    0,    0,    0,   0xA1, 'e',
                 0x91, 0x01, 0xA1, 'f',  0xA1, 'x',  0xA1, 'g',  0xA1, 'x', 0xA1, 'h'};
    NetValue value = ConvertBytes(packed);
    ASSERT_TRUE(value.Is<NetDictionary>());
    std::vector<std::string> keys;
    for (const auto& entry : value.As<NetDictionary>()) {
        keys.push_back(entry.key);
    }
    // Eight entries go in and seven keys come out. The nil key becomes empty text, and the array
    // key is written out as [1].
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "-2", "true", "", "0.5", "[1]", "x"}));
    // A repeated key keeps its first place and takes the last value.
    EXPECT_TRUE(*value.Find("x") == NetValue{std::string("h")});
}

}  // namespace
