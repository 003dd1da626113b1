/*
 * Checks how a device description in JSON is read into fields and how it is made fit for a log.
 * Parsing gives nothing unless the whole text is one JSON object; within an object, a key that is
 * missing or can't be used leaves its field empty or 0 and is listed in unreadKeys. The log form
 * works from the raw text instead, keeping the descriptive values and shortening identifiers by
 * the masking rule that the last test checks on its own.
 */
#include "host/core/DeviceInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Core::DeviceInfo;

TEST(DeviceInfoTest, AWholeObjectFillsEveryField) {
    auto info = DeviceInfo::Parse(
        R"({"group_id":12,"device_model":"Pixel","mac_addr":"AA:BB","udid":"u-1",)"
        R"("os_name":"android","os_ver":"14"})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->udid, "u-1");
    EXPECT_EQ(info->device_model, "Pixel");
    EXPECT_EQ(info->mac_addr, "AA:BB");
    EXPECT_EQ(info->os_name, "android");
    EXPECT_EQ(info->os_ver, "14");
    EXPECT_EQ(info->group_id, 12);
    EXPECT_TRUE(info->unreadKeys.empty());
}

TEST(DeviceInfoTest, GroupIdsAreReadAsWholeInt32NumbersOrDecimalTexts) {
    struct Case {
        const char* value;
        int expected;
        bool read;
    };
    // A value counts if it is a whole number within 32 bits, written as a number or as text: 3.0
    // reads as 3, while 2147483648 is one past the maximum and leaves 0.
    const Case cases[] = {
        {"2", 2, true},           {"\"34\"", 34, true},
        {"-5", -5, true},         {"\"-7\"", -7, true},
        {"3.0", 3, true},         {"2147483647", 2147483647, true},
        {"2147483648", 0, false}, {"\"99999999999\"", 0, false},
        {"2.5", 0, false},        {"\"abc\"", 0, false},
        {"\"12abc\"", 0, false},  {"\"\"", 0, false},
        {"null", 0, false},       {"[1]", 0, false},
    };
    for (const auto& c : cases) {
        auto info = DeviceInfo::Parse(std::string(R"({"udid":"u","device_model":"m",)") +
                                      R"("mac_addr":"a","os_name":"n","os_ver":"v","group_id":)" +
                                      c.value + "}");
        ASSERT_TRUE(info) << c.value;
        EXPECT_EQ(info->group_id, c.expected) << c.value;
        // The other keys are all present and usable, so the list is empty exactly when group_id
        // was read.
        EXPECT_EQ(info->unreadKeys.empty(), c.read) << c.value;
    }
}

TEST(DeviceInfoTest, MissingOrUnusableKeysStayEmptyAndAreNamed) {
    auto info = DeviceInfo::Parse(R"({"udid":{"x":1},"os_ver":14,"os_name":null})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->udid, "");
    EXPECT_EQ(info->os_ver, "14") << "a number for a text key is read as its text";
    EXPECT_EQ(info->group_id, 0);
    // Missing keys and keys of the wrong type are reported alike, and the order is not that of the
    // input, where os_ver came before os_name.
    EXPECT_EQ(info->unreadKeys, (std::vector<std::string>{"udid", "device_model", "mac_addr",
                                                          "os_name", "group_id"}));
}

TEST(DeviceInfoTest, TextThatIsNotAJsonObjectGivesNothing) {
    // The last text begins with a valid object, but the extra characters after it make the whole
    // text unusable.
    for (const char* text : {"", "{udid:1", "[1,2]", "\"text\"", "42", "{\"udid\":\"a\"} x"})
        EXPECT_FALSE(DeviceInfo::Parse(text)) << text;
}

TEST(DeviceInfoTest, TheLogFormMasksIdentifiersAndKeepsTheDescription) {
    const std::string log = DeviceInfo::ForLog(
        R"({"group_id":2,"device_model":"Pixel 7","mac_addr":"AA:BB:CC:DD:EE:FF",)"
        R"("udid":"6f1c2d9e-0000-4a4a-9b9b-1234567890ab","os_name":"android","os_ver":"14",)"
        R"("imei":"356938035643809","extra":{"serial":"R58M123456X"}})");
    // Key order is kept. An identifier shows its last four characters, so the address ends in
    // "E:FF". The imei is masked although it is not one of the parsed fields, and the nested
    // object is replaced whole, so nothing inside it shows.
    EXPECT_EQ(log, R"({"group_id":2,"device_model":"Pixel 7","mac_addr":"***E:FF",)"
                   R"("udid":"***90ab","os_name":"android","os_ver":"14","imei":"***3809",)"
                   R"("extra":"***"})");
}

TEST(DeviceInfoTest, TheLogFormOfTextThatIsNotAnObjectHidesIt) {
    EXPECT_EQ(DeviceInfo::ForLog(""), "");
    // Text that can't be parsed can't be masked key by key, so the log gets a remark in place of
    // the content.
    const std::string log = DeviceInfo::ForLog("udid=6f1c2d9e-secret");
    EXPECT_EQ(log.find("6f1c"), std::string::npos);
    EXPECT_NE(log.find("not a JSON object"), std::string::npos);
}

TEST(DeviceInfoTest, MaskingShowsAtMostAShortPlainTail) {
    struct Case {
        const char* id;
        const char* masked;
    };
    // The tail appears from 12 characters on: 11 give only stars, 12 add the last four. The last
    // two are long enough, but a non-ASCII letter or a line break within the tail suppresses it.
    const Case cases[] = {
        {"", ""},
        {"abc", "***"},
        {"12345678901", "***"},
        {"123456789012", "***9012"},
        {"0123456789-Ωx", "***"},  // the tail is not plain ASCII
        {"line\nbreak-tail\n", "***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceInfo::MaskIdentifier(c.id), c.masked) << c.id;
}

}  // namespace
