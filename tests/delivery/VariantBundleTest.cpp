/*
 * Follows a variant bundle from the pack tool to the asset cache. The first tests pin the XXTea
 * ciphers, then BundleCreater is checked on hand-made stored files and path mappings, and the last
 * ones run the tool and read its output back. BundleCreater and AssetConst hold static state, so
 * the fixture resets them around each test. The key has to be in the switches before BundleCreater
 * takes it over, either through SetXXTeaKeyBytes or through VersionMgr::Init.
 */
#include "delivery/BundleCreater.h"
#include "delivery/IOSBundleToXXTea.h"
#include "delivery/VersionMgr.h"
#include "delivery/XXTea.h"
#include "engine/TextAsset.h"
#include "engine/UrlRequest.h"
#include "tests/assets/AssetCacheFixture.h"
#include "tools/pack/VariantCommand.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using assets_testing::AssetCacheFixture;
using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
// The span only views the vector. A temporary, as in S(B("abc")), lives until the end of the full
// expression, so such a span may be used within that call but not stored.
std::span<const std::uint8_t> S(const Bytes& bytes) {
    return bytes;
}

TEST(XXTeaTest, XorIsItsOwnInverseAndEmptyInputGivesNone) {
    const Bytes key = B("k3y");
    auto once = XXTea::EncryptXor(B("hello variant"), S(key));
    ASSERT_TRUE(once);
    EXPECT_NE(*once, B("hello variant"));
    EXPECT_EQ(XXTea::DecryptXor(*once, S(key)), B("hello variant"));
    EXPECT_EQ((*once)[3], 'l' ^ 'k');  // the key index wraps every key length
    // Empty data and an empty key each give no value at all, not an empty result.
    EXPECT_FALSE(XXTea::EncryptXor(Bytes{}, S(key)));
    EXPECT_FALSE(XXTea::EncryptXor(B("x"), S(Bytes{})));
    EXPECT_EQ(XXTea::DecryptXor(XXTea::EncryptXor(std::string("text"), "key"), "key"), "text");
}

// Lengths 1 to 64 cover every remainder modulo the four-byte word, where padding could go wrong.
TEST(XXTeaTest, BlockCipherRoundTripsEveryLengthAndRefusesBadLengths) {
    const Bytes key = B("sixteen byte key");
    for (std::size_t length = 1; length <= 64; ++length) {
        Bytes data(length);
        for (std::size_t i = 0; i < length; ++i)
            data[i] = static_cast<std::uint8_t>(i * 37 + length);
        auto encrypted = XXTea::Encrypt(S(data), S(key));
        ASSERT_TRUE(encrypted) << length;
        // The data is padded to whole words and one more word holds its length. For 3 bytes that
        // is (3 + 3) / 4 + 1 = 2 words, or 8 bytes; for 64 bytes it is 17 words, or 68 bytes.
        EXPECT_EQ(encrypted->size(), ((length + 3) / 4 + 1) * 4) << length;
        EXPECT_NE(*encrypted, data);
        EXPECT_EQ(XXTea::Decrypt(S(*encrypted), S(key)), data) << length;
    }
    EXPECT_EQ(XXTea::Encrypt(S(B("abc")), S(key))->size(), 8u);
    EXPECT_FALSE(XXTea::Encrypt(S(Bytes{}), S(key)));
    EXPECT_FALSE(XXTea::Decrypt(S(Bytes{}), S(key)));
    EXPECT_FALSE(XXTea::Decrypt(S(Bytes{1, 2, 3, 4, 5}), S(key)));  // not whole words
    // Under another key the length word decrypts to garbage beyond the data: refused.
    auto encrypted = XXTea::Encrypt(S(B("12345678")), S(key));
    EXPECT_FALSE(XXTea::Decrypt(S(*encrypted), S(B("another key"))));
    // A short key is padded with zero words.
    auto shortKey = XXTea::Encrypt(S(B("data")), S(B("ab")));
    EXPECT_EQ(shortKey, XXTea::Encrypt(S(B("data")), S(Bytes{'a', 'b', 0, 0, 0, 0})));
}

TEST(XXTeaTest, TextFormsWrapInBase64) {
    const std::string cipher = XXTea::Encrypt(std::string("明文 text"), std::string("key"));
    EXPECT_NE(cipher, "");
    EXPECT_EQ(XXTea::Decrypt(cipher, std::string("key")), "明文 text");
    // The text form answers empty input with empty text, unlike the byte form, which gives no
    // value.
    EXPECT_EQ(XXTea::Encrypt(std::string(""), std::string("key")), "");
    EXPECT_EQ(XXTea::base64Decode(XXTea::base64Encode("bytes\x01")), "bytes\x01");
    EXPECT_THROW(XXTea::base64Decode("not*base64"), XXTea::Base64Error);
    EXPECT_THROW(XXTea::Decrypt(std::string("%%%%"), std::string("key")), XXTea::Base64Error);
    // Words are little-endian: 'a' to 'd' (0x61 to 0x64) become 0x64636261, 'e' fills the next
    // word as 0x65, and the true flag appends the length 5.
    EXPECT_EQ(XXTea::ToUInt32Array(S(B("abcde")), true), (XXTea::Words{0x64636261, 0x65, 5}));
    EXPECT_EQ(XXTea::ToByteArray({0x64636261, 0x65, 5}, true), B("abcde"));
    // The length word claims 9 bytes but only one data word, 4 bytes, comes before it, so the
    // conversion is refused.
    EXPECT_FALSE(XXTea::ToByteArray({0x64636261, 9}, true));
}

class VariantBundleTest : public AssetCacheFixture {
protected:
    // The key and head word in BundleCreater are static; without a reset before and after, one
    // test's key would unmask the next test's files.
    void SetUp() override {
        AssetCacheFixture::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
        AssetConst::Reset();
        BundleCreater::Reset();
    }
    void TearDown() override {
        BundleCreater::Reset();
        AssetCacheFixture::TearDown();
    }

    // One flag drives all four variant switches together. This only stores the key in AssetConst;
    // BundleCreater still has to pick it up afterwards.
    void Switches(bool on, const std::string& key) {
        Core::AssetSwitches switches;
        switches.changeSize = switches.changeName = switches.xorBody = switches.cipherVariant = on;
        switches.variantKey = key;
        AssetConst::ApplySwitches(switches);
    }
    std::string Packaged() const { return dir.str() + "/app/StreamingAssets/and"; }
    std::string Record() const { return dir.str() + "/records/bundleInfos.txt"; }

    // Turns the record's infos array into an object keyed by oldKey, so tests can look a bundle up
    // by its original path and compare two records whatever the order of their entries. If an
    // oldKey came twice, the later entry would win.
    static nlohmann::json Infos(const std::string& text) {
        std::map<std::string, nlohmann::json> byOld;
        nlohmann::json record = nlohmann::json::parse(text);
        nlohmann::json infos = nlohmann::json::object();
        for (auto& info : record["infos"])
            infos[info["oldKey"].get<std::string>()] = info;
        return {{"key", record["key"]}, {"infos", infos}};
    }
};

// A stored file is four decimal digits giving the filler length, the filler, then the body XORed
// with the key. Here the head says 1000, so the body starts at byte 1004, and the key index counts
// from the start of the body, not of the file.
TEST_F(VariantBundleTest, DecryptionStripsHeaderAndFillerThenUnmasks) {
    Switches(true, "KEY");
    BundleCreater::SetXXTeaKeyBytes();
    std::string filler(1000, 'f');
    Bytes stored = B("1000" + filler);
    stored.push_back('B' ^ 'K');
    stored.push_back('U' ^ 'E');
    stored.push_back('N' ^ 'Y');
    stored.push_back('D' ^ 'K');  // the key index restarts every key length
    EXPECT_EQ(BundleCreater::Decryption(stored, 0), B("BUND"));
    // The shortest body: a single byte after the filler still decrypts.
    Bytes one = B("1000" + filler);
    one.push_back('x' ^ 'K');
    EXPECT_EQ(BundleCreater::Decryption(one, 0), B("x"));

    // In turn: a letter among the digits, fewer than four bytes, a filler length of 9999 with five
    // bytes left, and a minus sign in the head. Each must give no value and log an error.
    for (const std::string& bad : {std::string("12a4") + filler, std::string("99"),
                                   std::string("9999short"), std::string("-100") + filler}) {
        SCOPED_TRACE(bad.substr(0, 8));
        EXPECT_FALSE(BundleCreater::Decryption(B(bad), 0));
    }
    EXPECT_GE(DebugErrors("BundleCreater.Decryption"), 4u);
    BundleCreater::Reset();  // no key
    EXPECT_FALSE(BundleCreater::Decryption(B("0000abc"), 0));
}

TEST_F(VariantBundleTest, StoredPathsComeFromTheMapOrTheAssetPathAndStayUnderTheRoot) {
    // Each entry is an asset path, a colon and the stored path, with commas between entries. The
    // second stored path climbs out of the root and the third is absolute.
    dir.Write("app/StreamingAssets/and/fileDeMapping.txt",
              "ui/main:Xa12/Qq9.bundle,ui/evil:../../outside.bundle,ui/abs:/etc/passwd");
    ASSERT_TRUE(BundleCreater::SetHeadStr("HEADW"));
    EXPECT_EQ(BundleCreater::headNameStr(), "HEADW");
    EXPECT_EQ(BundleCreater::headNameCharArray().size(), 5u);
    const std::string root = BundleCreater::rootPath();
    EXPECT_EQ(root, AssetConst::localStreamURI());
    EXPECT_EQ(BundleCreater::DecryptPath("ui/main"), root + "Xa12/Qq9.bundle");
    // A path without a mapping falls back to its own name with .bundle added, whereas a mapped one
    // is used exactly as listed.
    EXPECT_EQ(BundleCreater::DecryptPath("ui/other"), root + "ui/other.bundle");
    // The given root has no trailing slash, so one is put between it and the stored path.
    EXPECT_EQ(BundleCreater::DecryptPath("ui/main", "/r"), "/r/Xa12/Qq9.bundle");
    // The root check covers both sources of a path: this one climbs through its mapping, the next
    // through the asset path itself.
    EXPECT_FALSE(BundleCreater::DecryptPath("ui/evil"));
    EXPECT_FALSE(BundleCreater::DecryptPath("../x"));
    // /etc/passwd loses its leading '/' and joins under the root.
    EXPECT_EQ(BundleCreater::DecryptPath("ui/abs"), root + "/etc/passwd");

    // SetHeadStr depends on the mapping file: the call that succeeded above fails once the file is
    // gone.
    fs::remove(dir / "app/StreamingAssets/and/fileDeMapping.txt");
    EXPECT_FALSE(BundleCreater::SetHeadStr("HEADW"));
}

TEST_F(VariantBundleTest, ToolOutputLoadsThroughTheAssetCacheAndTheUpdateMachineSetsTheReaderUp) {
    PackText("config/first", "first text");
    PackText("ui/second", "second text");
    PackText("ui/deep/third", "third text");
    // ui/deep/third is left out on purpose, to see what size the tool writes for a bundle the list
    // does not know.
    dir.Write("app/StreamingAssets/and/streamingFiles.txt",
              "config/first.bundle:11,ui/second.bundle:22");
    std::ostringstream out, err;
    ASSERT_EQ(Solvane::Pack::RunVariantCommand({Packaged(), "--record-out", Record()}, out, err), 0)
        << err.str();
    // Every bundle moved; the lists are there, the record is not.
    EXPECT_FALSE(fs::exists(Packaged() + "/config/first.bundle"));
    EXPECT_FALSE(fs::exists(Packaged() + "/bundleInfos.txt"));
    EXPECT_FALSE(fs::exists(Packaged() + "Temp"));
    const std::string streaming = dir.Read("app/StreamingAssets/and/streamingFiles.txt");
    ASSERT_EQ(streaming.find(','), 5u);  // the head word
    EXPECT_NE(streaming.find(":11"), std::string::npos);
    EXPECT_NE(streaming.find(":0"), std::string::npos);  // not in the list: size "0"
    nlohmann::json infos = Infos(dir.Read("records/bundleInfos.txt"));
    ASSERT_EQ(infos["infos"].size(), 3u);
    // The tool makes up the key itself, so the record is the one place from which the reader side
    // can learn it.
    const std::string key = infos["key"];
    EXPECT_EQ(key.size(), 7u);
    for (auto& [old, info] : infos["infos"].items()) {
        SCOPED_TRACE(old);
        const std::string stored =
            dir.Read("app/StreamingAssets/and/" + info["newKey"].get<std::string>());
        // The file begins with the number from the record as text, directly followed by the
        // recorded filler. Values of at least 1000 keep that head four characters wide, which the
        // reader counts on.
        EXPECT_EQ(stored.substr(0, 4), std::to_string(info["changeSizeHeadNum"].get<int>()));
        EXPECT_EQ(stored.substr(4, info["randStr"].get<std::string>().size()), info["randStr"]);
        EXPECT_GE(info["changeSizeHeadNum"].get<int>(), 1000);
    }

    // The player side: an iPhone cipher-variant edition with the record's key.
    Switches(true, key);
    Core::VersionMgr machine;
    // Init alone has to set the reader up: no BundleCreater call is made here, yet the head word
    // and key must match what the tool wrote.
    machine.Init();
    EXPECT_EQ(BundleCreater::headNameStr(), streaming.substr(0, 5));
    EXPECT_EQ(BundleCreater::keyBytes(), B(key));
    auto text = Core::Utilities::Resourcer::GetText("config", "first");
    EXPECT_EQ(text, std::optional<std::string>("first text"));
    int done = 0;
    // The callback may come some frames later, so the loop below runs until it fires. The limit of
    // ten frames turns a lost callback into a failed check instead of a hang.
    Core::Utilities::Resourcer::GetAsset<engine::TextAsset>(
        "ui/deep/third", [&](engine::TextAsset* asset) {
            ASSERT_TRUE(asset);
            EXPECT_EQ(asset->text(), "third text");
            ++done;
        });
    for (int i = 0; i < 10 && done == 0; ++i)
        Frame();
    EXPECT_EQ(done, 1);

    // A bundle in the local cache is a plain bundle on both paths.
    PackText("ui/second", "cached second", assets_testing::Root::LocalCache);
    EXPECT_EQ(Core::Utilities::Resourcer::GetText("ui", "second"),
              std::optional<std::string>("cached second"));
}

TEST_F(VariantBundleTest, ASecondRunWithTheRecordKeepsNamesFillersAndKey) {
    PackText("ui/a", "a");
    PackText("ui/b", "b");
    std::ostringstream out, err;
    ASSERT_EQ(Solvane::Pack::RunVariantCommand({Packaged(), "--record-out", Record()}, out, err),
              0);
    nlohmann::json first = Infos(dir.Read("records/bundleInfos.txt"));

    // A fresh build of the same sources plus one more, given the first record.
    fs::remove_all(Packaged());
    // The first run renamed and rewrote the bundles in place, so the sources are packed again to
    // give the second run plain input.
    PackText("ui/a", "a");
    PackText("ui/b", "b");
    PackText("ui/c", "c");
    const std::string second = dir.str() + "/records/second.txt";
    ASSERT_EQ(Solvane::Pack::RunVariantCommand(
                  {Packaged(), "--record-out", second, "--record", Record()}, out, err),
              0)
        << err.str();
    nlohmann::json again = Infos(dir.Read("records/second.txt"));
    EXPECT_EQ(again["key"], first["key"]);
    // The whole entry is compared, so new name, filler and head number must all carry over from
    // the first record, not just the key.
    for (const std::string old : {"ui/a.bundle", "ui/b.bundle"})
        EXPECT_EQ(again["infos"][old], first["infos"][old]) << old;
    ASSERT_TRUE(again["infos"].contains("ui/c.bundle"));
    EXPECT_FALSE(first["infos"].contains("ui/c.bundle"));
}

TEST_F(VariantBundleTest, AFailedRunLeavesTheFolderAsItWas) {
    PackText("ui/a", "a");
    // Taken before any run, so the comparison at the end shows that none of the three refused runs
    // touched the bundle.
    const std::string before = dir.Read("app/StreamingAssets/and/ui/a.bundle");
    std::ostringstream out, err;
    // The record may not go inside the shipped folder.
    EXPECT_EQ(Solvane::Pack::RunVariantCommand(
                  {Packaged(), "--record-out", Packaged() + "/bundleInfos.txt"}, out, err),
              1);
    // A record that is not one.
    dir.Write("records/broken.txt", "{not json");
    EXPECT_EQ(Solvane::Pack::RunVariantCommand({Packaged(), "--record-out", Record(), "--record",
                                                dir.str() + "/records/broken.txt"},
                                               out, err),
              1);
    // Leaving out --record-out answers 2, apart from the 1 of a run that was given its options but
    // failed.
    EXPECT_EQ(Solvane::Pack::RunVariantCommand({Packaged()}, out, err), 2);
    EXPECT_EQ(dir.Read("app/StreamingAssets/and/ui/a.bundle"), before);
    EXPECT_FALSE(fs::exists(Record()));
}

TEST_F(VariantBundleTest, AFlatFolderGetsARandomFolderForItsBundles) {
    // The bundle lies directly in the packaged root, so it has no folder name to replace; its new
    // name must still contain one.
    PackText("flat", "flat text");
    std::ostringstream out, err;
    ASSERT_EQ(Solvane::Pack::RunVariantCommand({Packaged(), "--record-out", Record()}, out, err), 0)
        << err.str();
    nlohmann::json infos = Infos(dir.Read("records/bundleInfos.txt"));
    const std::string newKey = infos["infos"]["flat.bundle"]["newKey"];
    EXPECT_NE(newKey.find('/'), std::string::npos);
    EXPECT_TRUE(fs::exists(Packaged() + "/" + newKey));
}

TEST_F(VariantBundleTest, StoredFilesThatCannotBeReadLogAndAnswerNothing) {
    Switches(true, "KEY");
    BundleCreater::SetXXTeaKeyBytes();
    EXPECT_FALSE(BundleCreater::GetBundleByPath("ui/missing"));
    // The message is matched in full, path included, and must be logged exactly once.
    EXPECT_EQ(DebugErrors("can't read file " + AssetConst::localStreamURI() +
                          "ui/missing.bundle  in GetBundleByPath"),
              1u);
    auto request = engine::UrlRequest::Get("file:///etc/hostname");
    // Gives the request some frames to finish, so the refusal is about where the file lies and not
    // about a request still under way.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_FALSE(BundleCreater::GetBundleByWWW(*request));  // outside both roots
    EXPECT_EQ(DebugErrors("can't read file /etc/hostname  in GetBundleByWWW"), 1u);
}

}  // namespace
