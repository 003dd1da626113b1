/*
 * Checks the fixed rules that turn bundle paths into asset types, folders, scene bundle names and
 * file paths, along with the constants shared with scripts. One table of expected rows drives the
 * type lookup in both directions, from path to type and from type to folder. Nothing here sets up
 * folders or switches, so the tests need no fixture and may run in any order. Several rules match
 * a prefix without its closing slash while others need the slash or the whole path, and the chosen
 * paths mark those borders.
 */
#include "assets/AssetConst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/AssetPathConfig.h"
#include "assets/ResConfig.h"

namespace {

using T = AssetType;

// One expected row: the type, its number, its folder with the closing slash, and whether the type
// is packed into one bundle. The number is written out so that reordering the enum fails the test
// even when names and folders still agree.
struct Row {
    AssetType type;
    std::int32_t value;
    const char* folder;
    bool pack;
};

// The type table in its lookup order.
const std::vector<Row> kTable = {
    {T::font, 3, "font/", true},
    {T::appSources, 5, "main/", false},
    {T::comUITexture, 6, "comuitextures/", false},
    {T::comAtla, 7, "comatlas/", false},
    {T::uiModule, 10, "gui/", false},
    {T::shader, 4, "shader/", true},
    {T::comTexture, 8, "comtextures/", false},
    {T::common, 9, "common/", true},
    {T::effect, 13, "effect/", false},
    {T::equ, 14, "equip/", false},
    {T::role, 15, "roles/", false},
    {T::scene, 11, "scenes/", false},
    {T::template_, 12, "prefabs/", false},
    {T::texture, 16, "texture/", false},
    {T::terrain, 18, "terrains/", false},
    {T::sound, 17, "sound/", false},
    {T::lua, 1, "lua/", true},
    {T::cfg, 2, "config/", false},
    {T::anim, 19, "animations/", false},
    {T::video, 20, "video/", false},
};

TEST(AssetConstTest, EveryFolderOfTheTableGivesItsTypeAndRules) {
    ASSERT_EQ(kTable.size(), 20u);
    for (const Row& row : kTable) {
        SCOPED_TRACE(row.folder);
        EXPECT_EQ(static_cast<std::int32_t>(row.type), row.value);
        // Lookup works on the start of the path, so "roles/a/b" gives role; the bare folder
        // "roles/" on the next line is enough too.
        EXPECT_EQ(AssetConst::GetAssetType(std::string(row.folder) + "a/b"), row.type);
        EXPECT_EQ(AssetConst::GetAssetType(row.folder), row.type);
        EXPECT_EQ(AssetConst::GetAssetDir(row.type), row.folder);
        EXPECT_EQ(AssetConst::IsPackBundle(row.type), row.pack);
    }
    // The default type has no row in the table and is checked apart from it.
    EXPECT_FALSE(AssetConst::IsPackBundle(T::def));
    // The enumerator carries an underscore because template is a C++ keyword; its printed name
    // drops it.
    EXPECT_EQ(NameOf(T::template_), "template");
    EXPECT_EQ(NameOf(T::comUITexture), "comUITexture");
    // The highest number in the table is 20, so 21 is the first one past it and yields an empty
    // name.
    EXPECT_EQ(NameOf(static_cast<AssetType>(21)), "");
}

TEST(AssetConstTest, PathsOutsideTheTableAreDef) {
    // Each path misses a folder by a detail: "font", "roles" and "gui" lack the slash, "Font/x"
    // differs in case, "/roles/a" starts with a slash, and "luax/a" continues past "lua" before
    // its slash.
    for (const char* path : {"font", "Font/x", "", "roles", "/roles/a", "luax/a", "gui"})
        EXPECT_EQ(AssetConst::GetAssetType(path), T::def) << path;
    EXPECT_EQ(AssetConst::GetAssetDir(T::def), "");
    EXPECT_EQ(AssetConst::GetAssetDir(static_cast<AssetType>(99)), "");
}

// Two kinds of rule meet here. Folder rules compare a prefix without its slash, so "luax/a" is
// base content although GetAssetType gives it def. Role bundles must match in full:
// "roles/m_d_c_00" counts, while one character more or less, as in "roles/m_d_c_001" and
// "roles/m_d_c_0", does not.
TEST(AssetConstTest, BaseContentIsThePrefixesAndTheBaseRoleBundles) {
    struct Case {
        const char* path;
        bool base;
    };
    for (const Case& c :
         {Case{"font", true}, Case{"main/x", true}, Case{"comuitextures_extra/a", true},
          Case{"comatlas/a", true}, Case{"comtextures/a", true}, Case{"shader/s", true},
          Case{"luax/a", true}, Case{"common/c", true}, Case{"config/config", true},
          Case{"roles/m_d_c_00", true}, Case{"roles/controller/f_j_c_00", true},
          Case{"roles/m_d_c_001", false}, Case{"roles/m_d_c_0", false}, Case{"Lua/lua", false},
          Case{"gui/login", false}, Case{"", false}})
        EXPECT_EQ(AssetConst::IsAppSources(c.path), c.base) << c.path;
    // Ties two lists together: a path added to preloadFiles that is not base content fails here.
    for (auto path : AssetConst::preloadFiles)
        EXPECT_TRUE(AssetConst::IsAppSources(path));
}

TEST(AssetConstTest, KeptRoleBundlesAreTheFourVariants) {
    for (auto path : AssetConst::stayMemery)
        EXPECT_TRUE(AssetConst::IsStayMemery(path)) << path;
    EXPECT_EQ(AssetConst::stayMemery.size(), 4u);
    // A base role bundle is not a kept one, although the names differ by a single final digit. The
    // match is also case-sensitive, so callers have to pass lowered paths.
    EXPECT_FALSE(AssetConst::IsStayMemery("roles/m_d_c_00"));
    EXPECT_FALSE(AssetConst::IsStayMemery("Roles/m_d_c_001"));
}

// The group is the text before the first underscore: "a_b_c" gives "a", hence
// "scenes/a_com/a_com". Without an underscore the whole name is the group, and a leading one gives
// an empty group, which still forms a bundle name.
TEST(AssetConstTest, SceneBundlesOfALevel) {
    struct Case {
        const char* level;
        const char* group;
        const char* groupBundle;
    };
    for (const Case& c :
         {Case{"map_1001", "map", "scenes/map_com/map_com"},
          Case{"city", "city", "scenes/city_com/city_com"},
          Case{"a_b_c", "a", "scenes/a_com/a_com"}, Case{"_x", "", "scenes/_com/_com"}}) {
        EXPECT_EQ(AssetConst::GetSceneGroup(c.level), c.group);
        EXPECT_EQ(AssetConst::GetSceneGroupBundle(c.level), c.groupBundle);
        // The level's own bundle keeps the full level name, unlike the shared bundle of its group.
        EXPECT_EQ(AssetConst::GetSceneLevelBundle(c.level), std::string("scenes/") + c.level);
    }
    EXPECT_EQ(AssetConst::GetSceneCom("map"), "map_com");
}

TEST(AssetConstTest, NamesDerivedFromPaths) {
    // The name is what follows the last slash, or the whole path when there is none.
    EXPECT_EQ(AssetConst::GetAssetName("roles/controller/m_d_c_00"), "m_d_c_00");
    EXPECT_EQ(AssetConst::GetAssetName("solo"), "solo");
    EXPECT_EQ(AssetConst::GetAppSpliteUpkPath(3), "appSpliteUpk3");
    // Root, path and extension are joined as they stand, with no separator added, so a root has to
    // end in a slash.
    EXPECT_EQ(AssetConst::BundleFile("/p/assets/", "lua/lua"), "/p/assets/lua/lua.bundle");
    EXPECT_EQ(AssetConst::BundleFile("file:///p/assets/", "gui/a"),
              "file:///p/assets/gui/a.bundle");
    // Paths that climb with "..", start at the top, hold a backslash or a drive letter, or have no
    // file name give no result rather than a path outside the root or without a name.
    for (const char* hostile :
         {"../x", "roles/../../x", "/etc/x", "a\\b", "", "C:x", "roles/", ".."})
        EXPECT_EQ(AssetConst::BundleFile("/p/assets/", hostile), std::nullopt) << hostile;
    // Joining onto an empty root would give "lua/lua.bundle", a path relative to the working
    // directory.
    EXPECT_EQ(AssetConst::BundleFile("", "lua/lua"), std::nullopt) << "a refused root";
}

TEST(AssetConstTest, TypeRulesKeptForScriptsAndTools) {
    for (T type : AssetConst::GetAllType()) {
        // Five types carry no reference bundle; the other fifteen, and def further down, do.
        bool noRefer = type == T::lua || type == T::texture || type == T::sound ||
                       type == T::terrain || type == T::anim;
        EXPECT_EQ(AssetConst::HasReferBundle(type), !noRefer) << NameOf(type);
        EXPECT_TRUE(AssetConst::NeedBundle(type));
        EXPECT_EQ(AssetConst::InResoures(type), type == T::font || type == T::appSources);
    }
    EXPECT_TRUE(AssetConst::HasReferBundle(T::def));
    // Unloading follows a narrower list than base content: "lua/lua" and "font/f" are base content
    // too, yet may be unloaded.
    for (const char* kept :
         {"shader/s", "comuitextures/a", "comatlas/a", "comtextures/a", "common/c"})
        EXPECT_FALSE(AssetConst::CanUnLoadAsset(kept)) << kept;
    for (const char* other : {"roles/a", "lua/lua", "font/f", "x"})
        EXPECT_TRUE(AssetConst::CanUnLoadAsset(other)) << other;
    // The explicit string_view picks the overload that takes a path. That one compares a prefix
    // without the slash, so "fontx" passes.
    EXPECT_TRUE(AssetConst::InResoures(std::string_view("fontx")));
    EXPECT_TRUE(AssetConst::InResoures(std::string_view("main/a")));
    EXPECT_FALSE(AssetConst::InResoures(std::string_view("lua/lua")));

    std::vector<T> all = AssetConst::GetAllType();
    ASSERT_EQ(all.size(), 20u);
    // The list runs in number order, entry 0 holding type 1 and entry 19 holding type 20, which
    // differs from the lookup order of kTable.
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(static_cast<std::int32_t>(all[i]), static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(AssetConst::GetPreloadType(),
              (std::vector<T>{T::shader, T::comAtla, T::comUITexture, T::comTexture, T::common}));
    // Equal addresses show that both calls return the same list by reference, so no copy is made
    // per call.
    EXPECT_EQ(&AssetConst::GetPreloadType(), &AssetConst::GetPreloadType());
    // The two interface lists split the preload list between them, with font as the one addition.
    EXPECT_EQ(AssetConst::GetComUI(), (std::vector<T>{T::font, T::comAtla, T::comUITexture}));
    EXPECT_EQ(AssetConst::GetComOutUI(), (std::vector<T>{T::shader, T::comTexture, T::common}));
    EXPECT_EQ(AssetConst::GetAppFiles("any"), std::nullopt);
}

TEST(AssetConstTest, SharedFileNamesAndSeparators) {
    struct Case {
        std::string_view constant, value;
    };
    for (const Case& c :
         {Case{AssetConst::PLATFROM_DIR, "/and/"}, Case{AssetConst::ABSOLUTE_LOCAL_FILE, "file://"},
          Case{AssetConst::TEXT_EXTENSION, ".txt"}, Case{AssetConst::UPDATE_VERSION, "versionData"},
          Case{AssetConst::PRELOAD_FILES, "preloadFiles"},
          Case{AssetConst::APP_URL_CONFIG, "appUrlConfig.txt"},
          Case{AssetConst::APP_STREAM_FILES, "streamingFiles"},
          Case{AssetConst::APP_STREAM_FILES_MAPPING, "fileMapping"},
          Case{AssetConst::APP_STREAM_FILES_DEMAPPING, "fileDeMapping"},
          Case{AssetConst::APP_BUNDLE_INFOS, "bundleInfos"},
          Case{AssetConst::UPDATE_UPK, "update.upk"},
          Case{AssetConst::update_upk_compress_mode, "lz4"},
          Case{AssetConst::app_splite_compress_mode, "lz4"}, Case{AssetConst::UIDir, "gui"},
          Case{AssetConst::procedureExtension, ".apk"}, Case{AssetConst::BUNDLEED, "/Bundle"}})
        EXPECT_EQ(c.constant, c.value);
    // Starting from a string makes each plus append a character; adding two plain characters would
    // sum their codes. FILE_GAP and VERSION_GAP are both a comma, so text can't be told apart by
    // these two separators.
    EXPECT_EQ(std::string(1, AssetConst::FLG_GAP) + AssetConst::FILE_GAP +
                  AssetConst::FILE_INFO_GAP + AssetConst::VERSION_GAP +
                  AssetConst::VERSION_SIZE_GAP,
              ";,:,=");
    EXPECT_EQ(AssetConst::BASE_VERSION_NUMBER, 1);
    // The extension includes its dot, which is why BundleFile can append it directly.
    EXPECT_EQ(AssetConst::BUNDLE_EXTENSION.front(), '.');
}

TEST(AssetConstTest, ScriptConstantHolders) {
    using Core::Config::ResConfig;
    EXPECT_EQ(ResConfig::DLL, "DLL");
    EXPECT_EQ(ResConfig::GUI, "GUI");
    EXPECT_EQ(ResConfig::CONFIG, "CONFIG");
    EXPECT_EQ(ResConfig::LUA, "Lua");
    EXPECT_EQ(ResConfig::HERO, "HERO");
    // These folders are capitalised, while GetAssetType compares lower-case folders with regard to
    // case, so the two naming schemes do not mix.
    EXPECT_EQ(AssetPathConfig::GetConfigPath("c"), "Configs/c");
    EXPECT_EQ(AssetPathConfig::GetUIPrefabPath("p"), "UIPrefab/p");
    EXPECT_EQ(AssetPathConfig::GetMapPath("m"), "Maps/m");
    EXPECT_EQ(AssetPathConfig::GetHeroPath("h"), "Roles/Heros/h");
    EXPECT_EQ(AssetPathConfig::GetMonsterPath("m"), "Roles/Monsters/m");
    EXPECT_EQ(AssetPathConfig::GetSkillEffectPath("s"), "Effect/SkillEffect/s");
    EXPECT_EQ(AssetPathConfig::GetMapTerrainPath("t"), "Terrains/t");
    EXPECT_EQ(AssetPathConfig::UIEFFECT, "Effect/UIEffect");
    // This constant ends in a slash, ready for a file name, whereas UIEFFECT above does not.
    EXPECT_EQ(AssetPathConfig::bgMusicPath, "Sound/BgMusic/");
}

}  // namespace
