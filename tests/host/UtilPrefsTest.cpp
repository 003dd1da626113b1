/*
 * Tests the preference facade that puts a product prefix before each key, and the Base64 coder
 * that its encoded strings rely on. Tests write through UtilPrefs and then look either at the open
 * store or, through Reloaded, at the file, which shows what was really saved. Encoded strings pass
 * through Base64 twice, so reading them needs two successful decodes.
 */
#include "host/core/UtilPrefs.h"

#include "PrefsFixture.h"
#include "host/core/Base64.h"
#include "host/core/GamePrefs.h"

#include <optional>
#include <string>

namespace {

using engine::LogKind;
using engine::PlayerPrefs;

class UtilPrefsTest : public PrefsFixture {};

TEST_F(UtilPrefsTest, SettersStoreUnderTheProductPrefixAndSaveAtOnce) {
    EXPECT_EQ(UtilPrefs::GetKey("lv"), "PRDC__lv");
    UtilPrefs::SetInt("lv", 30);
    UtilPrefs::SetFloat("vol", 0.25f);
    UtilPrefs::SetString("name", "Bo");
    // Read from the file and not from the open store, so these checks hold only if the setters
    // saved without being asked.
    auto file = Reloaded();
    EXPECT_EQ(file.GetInt("PRDC__lv"), 30);
    EXPECT_EQ(file.GetFloat("PRDC__vol"), 0.25f);
    EXPECT_EQ(file.GetString("PRDC__name"), "Bo");
    EXPECT_EQ(UtilPrefs::GetInt("lv"), 30);
    EXPECT_TRUE(UtilPrefs::HasKey("lv"));
    EXPECT_EQ(GamePrefs::GetInt("lv"), 0) << "the other facade's prefix";
    EXPECT_EQ(UtilPrefs::GetInt("none", 4), 4);
    EXPECT_EQ(UtilPrefs::GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(UtilPrefs::GetString("none"), "");
}

TEST_F(UtilPrefsTest, ASetterReplacesAValueOfAnotherKind) {
    UtilPrefs::SetString("lv", "high");
    UtilPrefs::SetInt("lv", 9);
    EXPECT_EQ(Reloaded().GetInt("PRDC__lv"), 9);
}

TEST_F(UtilPrefsTest, RemoveDataDeletesWithoutSaving) {
    UtilPrefs::SetInt("lv", 1);
    UtilPrefs::RemoveData("lv");
    EXPECT_FALSE(UtilPrefs::HasKey("lv"));
    // The open store has lost the key, but the file keeps it until something saves again.
    EXPECT_TRUE(Reloaded().HasKey("PRDC__lv"));
}

TEST_F(UtilPrefsTest, Base64StringsAreStoredInTheTwoPassForm) {
    EXPECT_EQ(UtilPrefs::Base64Encode("hi"), "YUdrPQ==");  // Base64 of "aGk="
    const std::string text = "角色 name: 1,2";
    UtilPrefs::SetStringByBase64("role", text);
    const std::string stored = Reloaded().GetString("PRDC__role");
    EXPECT_EQ(stored, Core::Base64::Encode(Core::Base64::Encode(text)));
    EXPECT_EQ(UtilPrefs::GetStringByBase64("role"), text);
    EXPECT_EQ(UtilPrefs::Base64Decode(stored), text);
}

TEST_F(UtilPrefsTest, Base64ReadsOfAbsentOrForeignValues) {
    EXPECT_EQ(UtilPrefs::GetStringByBase64("never"), "");
    // An absent key is an ordinary case and logs nothing, unlike a value that cannot be decoded.
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Error, "Base64"), 0u);

    UtilPrefs::SetString("plain", "secret-ish text");  // one pass would be "c2Vj..."
    // The hyphen and the space are outside the Base64 alphabet, so the first pass already fails
    // and the result is empty.
    EXPECT_EQ(UtilPrefs::GetStringByBase64("plain"), "");
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Error, "the value of plain"), 1u);
    // The error may name the key, but the stored text must not appear in any message.
    for (const auto& m : engine::Log::Captured())
        EXPECT_EQ(m.text.find("secret-ish"), std::string::npos) << m.text;

    UtilPrefs::SetString("once", Core::Base64::Encode("x!"));  // "eCE=": a second pass fails
    EXPECT_EQ(UtilPrefs::GetStringByBase64("once"), "");
}

TEST(Base64Test, StandardVectorsEncodeAndDecode) {
    struct Case {
        std::string bytes, text;
    };
    // The last case has a zero byte in the middle, hence the explicit length of 3; its text also
    // covers both + and /.
    for (const Case& c :
         {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
          Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"},
          Case{std::string("\xff\x00\xfe", 3), "/wD+"}}) {
        EXPECT_EQ(Core::Base64::Encode(c.bytes), c.text);
        EXPECT_EQ(Core::Base64::Decode(c.text), std::optional<std::string>(c.bytes)) << c.text;
    }
}

TEST(Base64Test, RoundTripsEveryTailLengthAndTextsLargerThanOneSlice) {
    std::string bytes;
    // The product stays below 700 million, within int, and the pattern repeats only every 251
    // bytes, so misplaced slices show up.
    for (int i = 0; i < 5 * 1024 * 1024 + 2; ++i)
        bytes.push_back(static_cast<char>(i * 131 % 251));
    // Sizes 1 to 4 cover each tail length; 3 << 20 is a multiple of 3, and one more byte leaves a
    // tail after it.
    for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
                             std::size_t{3} << 20, (std::size_t{3} << 20) + 1, bytes.size()}) {
        const std::string part = bytes.substr(0, size);
        const std::string text = Core::Base64::Encode(part);
        // Each started group of three bytes gives four characters: 4 bytes make (4 + 2) / 3 = 2
        // groups, so 8 characters.
        EXPECT_EQ(text.size(), (size + 2) / 3 * 4) << size;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << size;
        EXPECT_EQ(Core::Base64::Decode(text), std::optional<std::string>(part)) << size;
    }
}

TEST(Base64Test, MalformedTextIsUnreadable) {
    // The texts have a wrong length, padding that is misplaced or excessive, white space, or
    // characters outside the alphabet; - and _ belong to the URL variant.
    for (const char* text : {"Zg=", "Zm9", "Z===", "====", "Zg=a", "Zm=v", "Zm9v=A==", "Zm9*",
                             "Zm9 ", "Zm9vYg", " Zm9v", "Zm9v\n", "Zm\n9v", "Zm9-", "Zm9_"})
        EXPECT_EQ(Core::Base64::Decode(text), std::nullopt) << text;
}

}  // namespace
