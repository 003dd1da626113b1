/*
 * Pins down the table of platform rows: its keys and their order, how many rows have each
 * combination of version type, platform and SDK use, and the settings that the rows share. Lookup
 * by key, the defaults of a newly built row and the names of enum members are checked as well. A
 * change to the table that adds, removes or regroups a row has to be matched by the numbers here.
 */
#include "host/core/PlatformDataAll.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
int Count(bool (*pick)(const PlatformData&)) {
    int n = 0;
    for (const auto& row : PlatformDataAll::all())
        n += pick(row) ? 1 : 0;
    return n;
}

bool Developer(const PlatformData& r) {
    return r.versionType == VersionType::developer;
}

TEST(PlatformDataAllTest, KeysAreZeroToFiveAndThirteenToTwentyEightInOrder) {
    std::vector<int> keys;
    for (const auto& row : PlatformDataAll::all())
        keys.push_back(static_cast<int>(row.id));
    std::vector<int> expected{0, 1, 2, 3, 4, 5};
    // Together with 0 to 5 this makes 6 + 16 = 22 keys. The comparison covers order too, so moving
    // a row fails as well as losing one.
    for (int k = 13; k <= 28; ++k)
        expected.push_back(k);
    EXPECT_EQ(keys, expected);
}

TEST(PlatformDataAllTest, RowsHaveTheRequiredShape) {
    // The five groups counted first do not overlap, and 5 + 1 + 1 + 13 + 2 = 22 covers the whole
    // table. A row of any other combination would therefore make one of these counts or the key
    // check fail.
    EXPECT_EQ(Count([](const PlatformData& r) {
                  return Developer(r) && r.platformId == PlatformId::Orvik && !r.useSdk;
              }),
              5);
    EXPECT_EQ(Count([](const PlatformData& r) {
                  return Developer(r) && r.platformId == PlatformId::QX_and && r.useSdk;
              }),
              1);
    EXPECT_EQ(Count([](const PlatformData& r) {
                  return Developer(r) && r.platformId == PlatformId::QX && !r.useSdk;
              }),
              1);
    EXPECT_EQ(Count([](const PlatformData& r) {
                  return !Developer(r) && r.platformId == PlatformId::QX_and && r.useSdk;
              }),
              13);
    EXPECT_EQ(Count([](const PlatformData& r) {
                  return !Developer(r) && r.platformId == PlatformId::QX && r.useSdk;
              }),
              2);
    // The channel counts split the same rows again: 6 + 1 for the seven developer rows and 15 for
    // the others.
    EXPECT_EQ(Count([](const PlatformData& r) { return Developer(r) && r.channelId == 99999; }), 6);
    EXPECT_EQ(Count([](const PlatformData& r) { return Developer(r) && r.channelId == 88888; }), 1);
    EXPECT_EQ(Count([](const PlatformData& r) { return !Developer(r) && r.channelId == 0; }), 15);
}

TEST(PlatformDataAllTest, EveryRowSharesTheCommonSettings) {
    std::set<std::string> hosts;
    for (const auto& row : PlatformDataAll::all()) {
        // Adds the row's name to any failure below, which would otherwise not tell which row broke
        // the rule.
        SCOPED_TRACE(std::string(NameOf(row.id)));
        EXPECT_EQ(row.language, Language::ZH_CN);
        EXPECT_TRUE(row.useVoice);
        EXPECT_FALSE(row.preloadAppSplit);
        EXPECT_EQ(row.webUrl, row.versionUrl);
        // An assert rather than an expect, because back() on an empty string is undefined.
        ASSERT_FALSE(row.host.empty());
        EXPECT_EQ(row.host.back(), '/');
        const std::string scheme = Developer(row) ? "http://127.0.0.1:" : "https://";
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // host begins with the scheme.
        EXPECT_EQ(row.host.rfind(scheme, 0), 0u);
        EXPECT_EQ(row.versionUrl.rfind(scheme, 0), 0u);
        hosts.insert(row.host);
        EXPECT_FALSE(NameOf(row.id).empty());
    }
    // The set drops duplicates, so its size reaches the row count only if no two rows share a
    // host.
    EXPECT_EQ(hosts.size(), PlatformDataAll::kRowCount);
    EXPECT_EQ(PlatformDataAll::all()[0].host, "http://127.0.0.1:18080/");
}

TEST(PlatformDataAllTest, FindAnswersTheRowOrNone) {
    const PlatformData* row = PlatformDataAll::Find(PlatformDataEnum::QXIos_Dev);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, PlatformDataEnum::QXIos_Dev);
    // 7 lies in the gap between the two key ranges and 29 just past the last key, so a lookup that
    // used the key as an index would be caught.
    EXPECT_EQ(PlatformDataAll::Find(static_cast<PlatformDataEnum>(7)), nullptr);
    EXPECT_EQ(PlatformDataAll::Find(static_cast<PlatformDataEnum>(29)), nullptr);
}

TEST(PlatformDataTest, ConstructorDefaults) {
    PlatformData row;
    EXPECT_EQ(row.language, Language::ZH_CN);
    // Only the beginning of the address is checked, so its port and path may change freely.
    EXPECT_EQ(row.errorLogUrl.rfind("http://127.0.0.1", 0), 0u);
    EXPECT_EQ(row.webUrlSuffix, "");
    EXPECT_FALSE(row.useSdk);
    EXPECT_FALSE(row.preloadAppSplit);
    EXPECT_TRUE(row.useVoice);
    EXPECT_EQ(row.appFileName, "appFiles");
    EXPECT_EQ(row.iconPath, "Assets/App/icon.png");
    EXPECT_EQ(row.splashPath, "Assets/App/logo.jpg");
    EXPECT_EQ(row.xcodeSign, "default");
    EXPECT_EQ(row.pluginsPath, "");
}

TEST(PlatformDataTest, MemberNames) {
    EXPECT_EQ(NameOf(PlatformId::Orvik), "Orvik");
    EXPECT_EQ(NameOf(PlatformId::QX), "QX");
    EXPECT_EQ(NameOf(PlatformId::QX_and), "QX_and");
    EXPECT_EQ(NameOf(Language::ZH_CN), "ZH_CN");
    EXPECT_EQ(NameOf(Language::ZH_TW), "ZH_TW");
    EXPECT_EQ(NameOf(VersionType::release), "release");
    EXPECT_EQ(NameOf(LanguageId::ExitGameHint), "ExitGameHint");
    // A value without a member gives an empty name instead of failing.
    EXPECT_EQ(NameOf(static_cast<PlatformId>(1)), "");
    EXPECT_EQ(static_cast<int>(LanguageId::CheckApkRealeas3), 20);
}

}  // namespace
