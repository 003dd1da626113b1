// Path keys, the framework's configuration and frame budget, the kept updater and the
// manager singletons, and the forward-star multimap.

#include <stdexcept>

#include "engine/GameObject.h"
#include "legacy/GraphLinkList.h"
#include "legacy/ResourceHash.h"
#include "legacy/ResourceSingleton.h"
#include "legacy/ResourceUpdater.h"
#include "tests/legacy/LegacyFixture.h"

namespace legacy_testing {
namespace {

using GameResource::BackLoadingPriority;
using GameResource::ResourceConfig;
using GameResource::ResourceHash;
using GameResource::ResourceTimeControl;
using GameResource::ResourceUpdater;

// Works out the expected key independently of the path code. It multiplies before it mixes in the
// unit (FNV-1 order, not FNV-1a), takes each 16-bit unit whole, and wraps at 64 bits. With no
// units it returns the offset basis, the key expected of the empty path.
std::uint64_t Fnv(std::initializer_list<char16_t> units) {
    std::uint64_t key = ResourceHash::kOffsetBasis;
    for (char16_t unit : units) {
        key *= ResourceHash::kPrime;
        key ^= unit;
    }
    return key;
}

TEST(ResourceHashTest, PathKeysFollowTheTable) {
    struct Case {
        // Optional, so the table can tell a null path (key 0) from an empty one (the offset
        // basis).
        std::optional<std::string_view> path;
        std::uint64_t key;
        const char* what;
    };
    // Paths are given in UTF-8, keys in the UTF-16 units left after normalising. The two bytes C3
    // 84 are U+00C4, which lower-cases to the single unit 00E4. The four bytes of U+10400 become
    // D801 DC00; that letter has a lower-case form, U+10428, but case mapping works on single
    // units and so leaves the pair alone.
    const Case cases[] = {
        {std::nullopt, 0, "a null path"},
        {"", ResourceHash::kOffsetBasis, "the empty path"},
        {"ui/main", Fnv({'u', 'i', '/', 'm', 'a', 'i', 'n'}), "plain"},
        {"UI\\Main", Fnv({'u', 'i', '/', 'm', 'a', 'i', 'n'}), "backslash and capitals"},
        {"Ui/MAIN", Fnv({'u', 'i', '/', 'm', 'a', 'i', 'n'}), "mixed case"},
        {"\xC3\x84", Fnv({0x00E4}), "a non-ASCII capital, lower-cased and mixed in whole"},
        {"\xCE\xA3", Fnv({0x03C3}), "capital sigma takes the simple mapping"},
        {"\xE4\xB8\xAD", Fnv({0x4E2D}), "a unit above 0xFF is mixed in as its full 16 bits"},
        {"\xF0\x90\x90\x80", Fnv({0xD801, 0xDC00}),
         "a surrogate pair: two units, left as they are"},
        {"a\xFF", Fnv({'a', 0xFFFD}), "a bad byte becomes U+FFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourceHash::FNVHashForPath(c.path), c.key) << c.what;
    // The casts choose the overload, since a bare nullptr would fit both pointer types. A null
    // pointer answers 0 whatever length comes with it.
    EXPECT_EQ(ResourceHash::FNVHashForPath(static_cast<const char*>(nullptr)), 0u);
    EXPECT_EQ(ResourceHash::FNVHashForPath(static_cast<const char16_t*>(nullptr), 3), 0u);
    // The array has no terminator; the length argument alone says where the path ends.
    const char16_t units[] = {u'U', u'I', u'\\', u'M'};
    EXPECT_EQ(ResourceHash::FNVHashForPath(units, 4), ResourceHash::FNVHashForPath("ui/m"));
}

TEST(ResourceHashTest, UniquePathsAreOneSharedNormalisedText) {
    const std::string& a = ResourceHash::GetUniquePath("UI\\Main");
    const std::string& b = ResourceHash::GetUniquePath("ui/MAIN");
    EXPECT_EQ(a, "ui/main");
    // Compares addresses, not texts: both spellings lead to one stored string. The first reference
    // is read after the second call, so it has to stay valid while further paths are asked for.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(ResourceHash::GetUniquePath("\xC3\x84/X"), "\xC3\xA4/x");
}

TEST(ResourceConfigTest, BudgetsByPriority) {
    struct Case {
        int priority;
        std::int64_t ms;
    };
    // Budgets do not simply grow with the number. The value 3 and those outside the range, -1 and
    // 5, fall back to 10 ms, the same as priority 2.
    for (const Case& c : {Case{0, 1}, Case{1, 5}, Case{2, 10}, Case{4, 100}, Case{3, 10},
                          Case{-1, 10}, Case{5, 10}})
        EXPECT_EQ(ResourceConfig::GetBackLoadingTime(static_cast<BackLoadingPriority>(c.priority)),
                  c.ms)
            << c.priority;
}

class FrameBudgetTest : public LegacyFixture {};

TEST_F(FrameBudgetTest, TenMillisecondsAreInsideTheNormalBudgetAndElevenAreOut) {
    EXPECT_EQ(ResourceTimeControl::GetBackLoadingPriority(), BackLoadingPriority::Normal);
    ResourceTimeControl::Reset();
    clock->Advance(0.010);
    EXPECT_EQ(ResourceTimeControl::ElapsedMilliseconds(), 10);
    // The budget is exceeded only by more than 10 ms, so exactly 10 still counts as inside.
    EXPECT_FALSE(ResourceTimeControl::TimeOut());
    clock->Advance(0.001);
    EXPECT_TRUE(ResourceTimeControl::TimeOut());
    // The new priority applies to time already counted: the same 11 ms are now measured against
    // 100, without a reset.
    ResourceTimeControl::SetBackLoadingPriority(BackLoadingPriority::High);
    EXPECT_EQ(ResourceTimeControl::budgetMilliseconds(), 100);
    EXPECT_FALSE(ResourceTimeControl::TimeOut());
}

TEST_F(FrameBudgetTest, BundleFilesSitInTheResFolderUnderThePersistentOrPackagedRoot) {
    EXPECT_EQ(ResourceConfig::FormatPath(17, true), dir.str() + "/persistent/res/17.vbundle");
    // The "app!assets" part marks the packaged root and is not a folder on disk.
    // ResolvePackagedPath turns it into app/StreamingAssets, which is the form needed to open or
    // write the file.
    EXPECT_EQ(ResourceConfig::FormatPath(17, false), dir.str() + "/app!assets/res/17.vbundle");
    EXPECT_EQ(engine::Application::ResolvePackagedPath(ResourceConfig::FormatPath(17, false)),
              dir.str() + "/app/StreamingAssets/res/17.vbundle");
    EXPECT_EQ(ResourceConfig::FormatPath("manifest.json", true),
              dir.str() + "/persistent/res/manifest.json");
}

class ResourceUpdaterTest : public LegacyFixture {
protected:
    // The identity is made of two addresses in a static array, so the same tag gives the same
    // identity on every call, whatever callback comes with it. Tags must stay below 8, the size of
    // the array.
    static ResourceUpdater::UpdaterDelegate Delegate(int tag, std::function<void()> call) {
        static char tags[8];
        return {Core::CallIdentity::Keyed(&tags[0], &tags[tag]), std::move(call)};
    }
};

TEST_F(ResourceUpdaterTest, TheUpdaterIsMadeOnceOnAKeptObjectAndMarksTheManifestLoaded) {
    EXPECT_FALSE(GameResource::ResourceMainfest::loaded());
    ResourceUpdater* updater = ResourceUpdater::Instance();
    ASSERT_TRUE(updater);
    EXPECT_EQ(updater->gameObject()->name(), "VardelComponent-ResourceManager");
    // No manifest file was written in this test; making the updater is enough to set the flag.
    EXPECT_TRUE(GameResource::ResourceMainfest::loaded());
    EXPECT_EQ(ResourceUpdater::Instance(), updater);
}

TEST_F(ResourceUpdaterTest, OneEntryPerIdentityAndAThrowingCallbackDoesNotStopTheOthers) {
    ResourceUpdater* updater = ResourceUpdater::Instance();
    std::vector<int> calls;
    updater->RegisterUpdater(Delegate(1, [&] { calls.push_back(1); }));
    // The identity of tag 1 is already registered, so the first callback stays and 100 is never
    // recorded.
    updater->RegisterUpdater(Delegate(1, [&] { calls.push_back(100); }));
    updater->RegisterUpdater(Delegate(2, [] { throw std::runtime_error("boom"); }));
    updater->RegisterUpdater(Delegate(3, [&] { calls.push_back(3); }));
    EXPECT_EQ(updater->updaterCount(), 3u);
    Frame();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(ResourceUpdaterTest, ACallbackThatUnregistersItselfMakesTheNextWaitAFrame) {
    ResourceUpdater* updater = ResourceUpdater::Instance();
    std::vector<int> calls;
    updater->RegisterUpdater(Delegate(1, [&] {
        calls.push_back(1);
        // Only the identity is matched when unregistering, so the callback may be left empty.
        ResourceUpdater::Instance()->UnRegisterUpdater(Delegate(1, nullptr));
    }));
    updater->RegisterUpdater(Delegate(2, [&] { calls.push_back(2); }));
    Frame();
    // Removing an entry while the callbacks are being run costs the following one its turn: 2 is
    // first called in the second frame.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    Frame();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(ResourceUpdaterTest, TheLateStepRestartsTheBudget) {
    ResourceUpdater* updater = ResourceUpdater::Instance();
    std::vector<bool> outOfTime;
    updater->RegisterUpdater(
        Delegate(1, [&] { outOfTime.push_back(ResourceTimeControl::TimeOut()); }));
    ResourceTimeControl::Reset();
    // A whole second is far beyond the budget. The callback still sees time left, so the late step
    // must restart the budget before it calls the updaters.
    clock->Advance(1.0);
    Frame();
    EXPECT_EQ(outOfTime, (std::vector<bool>{false}));
}

struct CountingManager : GameResource::ResourceSingleton<CountingManager> {
    static inline int inits = 0;
    // Numbers each object made, so a fresh manager can be recognised even if it lands at the old
    // address.
    int serial = ++made;
    static inline int made = 0;
    bool Init() override {
        ++inits;
        return ResourceSingleton::Init();
    }
};

TEST(ResourceSingletonTest, AfterUnInitTheNextUseMakesAndInitialisesAFreshManager) {
    // The counters last as long as the process, so the test compares against their present values
    // and not against fixed numbers.
    const int first = CountingManager::Instance().serial;
    EXPECT_EQ(&CountingManager::Instance(), &CountingManager::Instance());
    const int inits = CountingManager::inits;
    EXPECT_TRUE(CountingManager::Instance().UnInit());
    EXPECT_FALSE(CountingManager::HasInstance());
    EXPECT_EQ(CountingManager::Instance().serial, first + 1);
    EXPECT_EQ(CountingManager::inits, inits + 1);
}

// Follows one key's chain until the id -1 and collects the values. An unknown key gives -1 at once
// and so an empty list.
std::vector<int> Walk(const GameResource::GraphLinkList<int, int>& map, int key) {
    std::vector<int> values;
    for (int id = map.GetFirstID(key); id != -1; id = map.GetNextID(id)) {
        int value = 0;
        EXPECT_TRUE(map.GetValueByID(id, value));
        values.push_back(value);
    }
    return values;
}

TEST(GraphLinkListTest, ChainsListValuesNewestFirstInFlatNodes) {
    GameResource::GraphLinkList<int, int> map;
    EXPECT_EQ(map.GetFirstID(5), -1);
    map.Add(5, 1);
    map.Add(5, 2);
    map.Add(7, 3);
    map.Add(5, 4);
    // Ids are handed out in order of adding: 0 is (5, 1), 1 is (5, 2), 2 is (7, 3), 3 is (5, 4).
    // Each new node becomes the head of its key's chain, so key 5 runs 3, 1, 0 and then -1.
    EXPECT_EQ(Walk(map, 5), (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(Walk(map, 7), (std::vector<int>{3}));
    EXPECT_EQ(map.GetFirstID(5), 3);
    EXPECT_EQ(map.GetFirstID(7), 2);
    EXPECT_EQ(map.GetNextID(3), 1);
    EXPECT_EQ(map.GetNextID(1), 0);
    EXPECT_EQ(map.GetNextID(0), -1);
    EXPECT_EQ(map.GetNextID(-1), -1);
    // Four nodes exist, so 4 is the first id past the end.
    EXPECT_EQ(map.GetNextID(4), -1);
    // Starts at a value no node holds, to show that a failed lookup overwrites the output with 0.
    int value = 99;
    EXPECT_FALSE(map.GetValueByID(4, value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(map.GetValueByID(-1, value));
    map.Add(9, 3);
    // Equal pairs are not merged; each Add makes a node.
    map.Add(9, 3);
    EXPECT_EQ(Walk(map, 9), (std::vector<int>{3, 3}));
}

TEST(GraphLinkListTest, SlotsMadeUpFrontAreTakenWithoutGrowing) {
    GameResource::GraphLinkList<int, int> map(3, 8);
    EXPECT_EQ(map.slotCount(), 3u);
    map.Add(10, 1);
    map.Add(20, 2);
    map.Add(30, 3);
    EXPECT_EQ(map.slotCount(), 3u);
    // The three prepared slots are used up, so this one adds a slot.
    map.Add(40, 4);
    EXPECT_EQ(map.slotCount(), 4u);
    EXPECT_EQ(Walk(map, 30), (std::vector<int>{3}));
}

}  // namespace
}  // namespace legacy_testing
