/*
 * Pins the text forms in which delivery state is stored (comma lists behind a ';', the three-field
 * local version text, key:value lists, a channel-to-URL table, one-URL files) and two in-memory
 * containers that drop repeats. Parsers are checked against exact strings, where nullopt stands
 * for refused text and differs from an accepted empty list. Writers are checked against the same
 * forms, so a changed separator or a new treatment of empty fields fails here. Tests that need
 * files work under the fixture's directory, and expected diagnostics are counted through its
 * Logged helper.
 */
#include "delivery/AppUrlTable.h"
#include "delivery/DeliveryConst.h"
#include "delivery/LocalVersionFile.h"
#include "delivery/UrlOverrideFile.h"
#include "delivery/VersionFileInfo.h"
#include "tests/delivery/DeliveryFixture.h"

#include <optional>

namespace {

using Core::LocalVersionFile;
using ListsTest = DeliveryFixture;
using List = std::vector<std::string>;

TEST_F(ListsTest, PreloadList) {
    // An absent text is valid input and gives an empty list; an absent list means the text is
    // refused.
    struct Case {
        std::optional<std::string> text;
        std::optional<List> list;
    };
    // A text of at most one character counts as an empty list whatever the character is, so "x"
    // passes while "ab" is refused. Empty items are kept: ";a,,b" gives three items, the middle
    // one empty.
    const Case cases[] = {
        {std::nullopt, List{}},
        {"", List{}},
        {";", List{}},
        {"x", List{}},
        {";a", List{"a"}},
        {";a,,b", List{"a", "", "b"}},
        {";shader/shader,common/common", List{"shader/shader", "common/common"}},
        {"ab", std::nullopt},  // two or more characters without ';'
    };
    for (const Case& c : cases) {
        // The view points into the case table, which outlives the call, so no copy is needed.
        auto text = c.text ? std::optional<std::string_view>(*c.text) : std::nullopt;
        EXPECT_EQ(DeliveryConst::GetComFileList(text), c.list) << c.text.value_or("(none)");
    }
    EXPECT_EQ(DeliveryConst::SetComFileList({"a", "b"}), ";a,b");
}

TEST_F(ListsTest, LocalVersionFileTexts) {
    struct Case {
        std::string text;
        bool readable;
        // Compared only for readable rows; the zeros in refused rows are fillers.
        std::int32_t app, update;
        List bundles;
    };
    // The fields are app version, update version and bundles. An empty app field reads as -1, but
    // an empty update field refuses the text, as does a missing second ';'. A fourth field is
    // ignored, so "3;7;a;b" gives the bundle a alone.
    const Case cases[] = {
        {"3;7;lua/lua,gui/login", true, 3, 7, {"lua/lua", "gui/login"}},
        {"3;7;", true, 3, 7, {}},  // the writer's form of no bundles
        {";7;a", true, -1, 7, {"a"}},
        {"3;7;a;b", true, 3, 7, {"a"}},
        {"3;7", false, 0, 0, {}},
        {"3", false, 0, 0, {}},
        {"x;7;", false, 0, 0, {}},
        {"3;;", false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        auto parsed = LocalVersionFile::Parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.readable) << c.text;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->appVersion, c.app) << c.text;
        EXPECT_EQ(parsed->updateVersion, c.update) << c.text;
        EXPECT_EQ(parsed->updatedBundles, c.bundles) << c.text;
    }
}

TEST_F(ListsTest, LocalVersionFileRoundTripsAtomically) {
    const std::string path = dir.str() + "/assets/versionData";
    EXPECT_EQ(LocalVersionFile::Read(path).state, LocalVersionFile::State::Missing);

    LocalVersionFile file{3, 7, {"lua/lua", "gui/login"}};
    EXPECT_EQ(file.ToText(), "3;7;lua/lua,gui/login");
    ASSERT_TRUE(file.Write(path));
    // The second text is shorter than the first, so bytes left over from the older file would show
    // in the comparison below.
    file.updatedBundles.clear();
    ASSERT_TRUE(file.Write(path));  // replaces the older file
    EXPECT_EQ(ReadFile(path), "3;7;");
    EXPECT_EQ(Tree(dir.path() / "assets"), List{"versionData"});  // no temporary file left

    auto read = LocalVersionFile::Read(path);
    ASSERT_EQ(read.state, LocalVersionFile::State::Read);
    EXPECT_EQ(read.file.updateVersion, 7);
    EXPECT_TRUE(read.file.updatedBundles.empty());
}

TEST_F(ListsTest, UnreadableLocalVersionFileIsReportedAndLogged) {
    // The file exists but does not parse, which must be told apart from Missing and logged exactly
    // once.
    const std::string path = dir.Write("versionData", "garbage");
    EXPECT_EQ(LocalVersionFile::Read(path).state, LocalVersionFile::State::Unreadable);
    EXPECT_EQ(Logged(engine::LogKind::Error, "LocalVersionFile unreadable"), 1u);
}

TEST_F(ListsTest, VersionTextHelpers) {
    // The setters return pieces that carry their own leading ';', so "3" + ";7" + ";a,b" joins to
    // "3;7;a,b". Without bundles the ';' still has to be there, since GetUpdate refuses "3;7".
    EXPECT_EQ(DeliveryConst::SetCurrentNumber(7), ";7");
    EXPECT_EQ(DeliveryConst::SetUpdate({"a", "b"}), ";a,b");
    EXPECT_EQ(DeliveryConst::SetUpdate({}), ";");
    EXPECT_EQ(DeliveryConst::GetCurrentAppNumer("3;7;a"), "3");
    EXPECT_EQ(DeliveryConst::GetCurrentNumber("3;7;a"), "7");
    EXPECT_EQ(DeliveryConst::GetCurrentNumber("3"), std::nullopt);
    EXPECT_EQ(DeliveryConst::GetUpdate("3;7;a,b"), (List{"a", "b"}));
    EXPECT_EQ(DeliveryConst::GetUpdate("3;7;"), List{});
    EXPECT_EQ(DeliveryConst::GetUpdate("3;7"), std::nullopt);
}

TEST_F(ListsTest, KeyValueList) {
    // The first value of a repeated key wins: a:3 is dropped with a log line, and the order of
    // first appearance is what DicToVer writes back.
    auto list = DeliveryConst::VerToDic("a:1,b:2,a:3");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(*list->Find("a"), "1");
    EXPECT_EQ(*list->Find("b"), "2");
    EXPECT_EQ(list->Keys(), (List{"a", "b"}));
    EXPECT_EQ(Logged(engine::LogKind::Log, "repeat path error : a"), 1u);
    EXPECT_EQ(DeliveryConst::DicToVer(*list), "a:1,b:2");

    EXPECT_TRUE(DeliveryConst::VerToDic(std::nullopt)->empty());
    EXPECT_TRUE(DeliveryConst::VerToDic("")->empty());
    // The value ends at the second ':', so the w is lost without an error.
    EXPECT_EQ(*DeliveryConst::VerToDic("k:v:w")->Find("k"), "v");
    EXPECT_EQ(DeliveryConst::VerToDic("a:1,b"), std::nullopt);  // an entry without ':'
    // A trailing comma leaves an empty last entry, which has no ':' and so refuses the whole text.
    EXPECT_EQ(DeliveryConst::VerToDic("a:1,"), std::nullopt);
}

TEST_F(ListsTest, AppDownloadTableMatchesTheWholeChannelId) {
    // Channel 12 stands before 1, so a lookup by prefix would return url-a for 1. The last URL
    // holds a '=' itself, so only the first one on a line separates.
    const std::string table = "12=url-a\n1=url-b\n7=http://host/app?x=1";
    EXPECT_EQ(Core::AppUrlTable::Find(table, 1), "url-b");
    EXPECT_EQ(Core::AppUrlTable::Find(table, 12), "url-a");
    EXPECT_EQ(Core::AppUrlTable::Find(table, 7), "http://host/app?x=1");
    EXPECT_EQ(Core::AppUrlTable::Find(table, 2), std::nullopt);
    EXPECT_EQ(Core::AppUrlTable::Find("", 1), std::nullopt);
    EXPECT_EQ(Core::AppUrlTable::Find("1\n1=second", 1), "second");  // a line without '='
}

TEST_F(ListsTest, UrlOverrideFileIsWrittenOnceThenRead) {
    const std::string cache = dir.str() + "/assets/";
    std::string url = "http://edition/base/";
    // False means the given URL stays in force; it is also saved to the file as the value for
    // later runs.
    EXPECT_FALSE(
        Core::UrlOverrideFile::Apply(cache, Core::UrlOverrideFile::SOURCES_UPDATE_URL, url));
    EXPECT_EQ(ReadFile(cache + "sourcesUpdateURL.txt"), "http://edition/base/");

    dir.Write("assets/versionFileURL.txt", "http://pinned/ \n");
    std::string versions = "http://edition/versions/";
    // True means a stored file won and replaced the caller's string in place.
    EXPECT_TRUE(
        Core::UrlOverrideFile::Apply(cache, Core::UrlOverrideFile::VERSION_FILE_URL, versions));
    EXPECT_EQ(versions, "http://pinned/ \n");  // exactly as stored
}

}  // namespace

#include "delivery/UpdatedBundles.h"

namespace {

TEST(UpdatedBundlesTest, KeepsTheRecordedOrderAndAnswersMembershipWithoutRepeats) {
    Core::UpdatedBundles bundles;
    // Assigning a whole vector drops repeats just as Add does, keeping the first position of each
    // path.
    bundles = std::vector<std::string>{"lua/lua", "gui/login", "lua/lua"};
    EXPECT_EQ(bundles.list(), (std::vector<std::string>{"lua/lua", "gui/login"}));
    EXPECT_TRUE(bundles.Contains("gui/login"));
    EXPECT_FALSE(bundles.Contains("gui/Login")) << "paths are compared as given";
    EXPECT_FALSE(bundles.Add("lua/lua"));
    EXPECT_TRUE(bundles.Add("config/config"));
    EXPECT_EQ(bundles.size(), 3u);
    bundles.clear();
    // Clearing must reset the membership answer along with the list, or a later Add of the same
    // path would be refused.
    EXPECT_FALSE(bundles.Contains("lua/lua"));
}

TEST_F(ListsTest, VersionFileInfoKeepsOnePairPerPath) {
    Core::VersionFileInfo info;
    info.AddItem("lua/lua", "m1");
    info.AddItem("gui/login", "m2");
    // The first md5 stays and the repeat is logged as an error. Neither list grows, so index i
    // still names the same item in paths() and md5s().
    info.AddItem("lua/lua", "m3");
    EXPECT_EQ(Logged(engine::LogKind::Error, "path exist:lua/lua"), 1u);
    EXPECT_EQ(info.paths(), (std::vector<std::string>{"lua/lua", "gui/login"}));
    EXPECT_EQ(info.md5s(), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(info.GetVersionSize("gui/login"), std::optional<std::string>("m2"));
    EXPECT_EQ(info.GetVersionSize("roles/x"), std::nullopt);
    // The map is sorted by path, so gui/login comes first here although paths() keeps the order of
    // adding.
    EXPECT_EQ(info.ToDic(),
              (std::map<std::string, std::string>{{"gui/login", "m2"}, {"lua/lua", "m1"}}));

    Core::VersionFileInfo copy = info.Clone();
    copy.AddItem("roles/x", "m4");
    EXPECT_EQ(copy.GetVersionSize("roles/x"), std::optional<std::string>("m4"));
    EXPECT_EQ(info.GetVersionSize("roles/x"), std::nullopt) << "the copy has its own lists";
}

}  // namespace
