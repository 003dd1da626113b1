// The stand-in's quality settings (shadow values, level names and the level switch, which
// refuses a level it does not have) and the used heap figure (the allocator's, or one set).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/Log.h"
#include "engine/Profiler.h"
#include "engine/render/QualitySettings.h"

namespace {

using engine::Profiler;
using engine::QualitySettings;

// Quality settings, the heap figure and the log are all static. Resetting them before and after
// keeps the tests independent of their order.
class QualityAndHeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        QualitySettings::Reset();
        Profiler::Reset();
    }
    void TearDown() override {
        QualitySettings::Reset();
        Profiler::Reset();
        engine::Log::Reset();
    }
};

TEST_F(QualityAndHeapTest, LevelsSwitchByIndexAndAnUnknownLevelChangesNothing) {
    EXPECT_EQ(QualitySettings::names().front(), "Fastest");
    EXPECT_EQ(QualitySettings::names().size(), 6u);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::shadowProjection(), engine::ShadowProjection::StableFit);
    EXPECT_EQ(QualitySettings::shadowCascades(), 4);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 150);

    QualitySettings::SetQualityLevel(3, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_FALSE(QualitySettings::lastSwitchAppliedExpensiveChanges());
    // Six levels give valid indices 0 to 5, so 6 is the first one past the end. Each bad index
    // logs one error and keeps level 3.
    for (int bad : {-1, 6, 1000}) {
        QualitySettings::SetQualityLevel(bad);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 3) << bad;
    }
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "there is no quality level"), 3u);
    QualitySettings::SetShadowCascades(2);
    QualitySettings::SetNames({"Low", "High"});
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0) << "new names start at their first level";
    QualitySettings::SetQualityLevel(1);
    // Leaving out the second argument asks for the expensive changes as well.
    EXPECT_TRUE(QualitySettings::lastSwitchAppliedExpensiveChanges());
    EXPECT_EQ(QualitySettings::shadowCascades(), 2) << "a level is a name only";
}

TEST_F(QualityAndHeapTest, TheUsedHeapIsTheAllocatorsFigureUnlessOneIsSet) {
    Profiler::SetUsedHeapSize(4096);
    EXPECT_EQ(Profiler::usedHeapSize(), 4096);
    // Zero is a figure like any other; only a negative value removes the one that was set.
    Profiler::SetUsedHeapSize(0);
    EXPECT_EQ(Profiler::usedHeapSize(), 0);
    Profiler::SetUsedHeapSize(4096);
    Profiler::SetUsedHeapSize(-5);  // no figure: back to the allocator's
    EXPECT_NE(Profiler::usedHeapSize(), 4096);
    Profiler::Reset();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Skipping returns from the test here, after the checks on set figures have run.
    GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
#else
    const std::int64_t before = Profiler::usedHeapSize();
    EXPECT_GT(before, 0);
    // This is 8 MiB. The block must still be alive when the figure is read again, since the test
    // expects growth of at least its size.
    constexpr std::size_t kBlock = 8 << 20;
    auto block = std::make_unique<char[]>(kBlock);
    std::memset(block.get(), 1, kBlock);
    EXPECT_GE(Profiler::usedHeapSize() - before, std::int64_t(kBlock));
#endif
}

}  // namespace
