/*
 * Checks that Append joins values of mixed types, an empty argument list and a span of strings.
 */
#include "host/core/StringUtil.h"

#include "host/core/PlatformData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Named {
    std::string ToString() const { return "named"; }
};

TEST(StringUtilTest, AppendsTextFormsAndSkipsAbsentItems) {
    const char* none = nullptr;
    std::shared_ptr<Named> noObject;
    // The null text, the empty optional and the null object add nothing, so True directly follows
    // 1.
    EXPECT_EQ(StringUtil::Append("a", 1, none, std::optional<int>{}, noObject, true, 2.5,
                                 PlatformId::QX_and, Named{}, std::string("z")),
              "a1True2.5QX_andnamedz");
    EXPECT_EQ(StringUtil::Append(), "");
    std::vector<std::string> texts{"x", "", "y"};
    EXPECT_EQ(StringUtil::Append(std::span<const std::string>(texts)), "xy");
}

}  // namespace
