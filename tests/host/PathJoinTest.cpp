/*
 * Feeds pairs of root and name to the path join and compares the result, with an empty optional
 * standing for a refused name.
 */
#include "host/core/PathJoin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Core::PathJoin;

struct JoinCase {
    std::string root;
    std::string name;
    std::optional<std::string> joined;
};

class PathJoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PathJoinTest, JoinsPlainRelativeNamesOnly) {
    const auto& c = GetParam();
    EXPECT_EQ(PathJoin::UnderRoot(c.root, c.name), c.joined)
        << "root=" << c.root << " name=" << c.name;
}

// Dots are judged by whole segments: "..." and "a..b" are ordinary names, while "." and ".." are
// refused, even in "a/.." which would not leave the root. A slash at the end of the root is not
// doubled. The explicit length in std::string("a\0b", 3) keeps the zero byte, where the plain
// constructor would stop after "a".
INSTANTIATE_TEST_SUITE_P(
    Names, PathJoinTest,
    ::testing::Values(
        JoinCase{"/cache", "a.bundle", "/cache/a.bundle"},
        JoinCase{"/cache/", "lua/main.lua", "/cache/lua/main.lua"},
        JoinCase{"/cache", "...", "/cache/..."}, JoinCase{"/cache", "a..b/c", "/cache/a..b/c"},
        JoinCase{"/cache", "..", std::nullopt}, JoinCase{"/cache", "../etc/passwd", std::nullopt},
        JoinCase{"/cache", "a/../../b", std::nullopt}, JoinCase{"/cache", "a/..", std::nullopt},
        JoinCase{"/cache", "./a", std::nullopt}, JoinCase{"/cache", "/etc/passwd", std::nullopt},
        JoinCase{"/cache", "C:/Windows", std::nullopt}, JoinCase{"/cache", "c:evil", std::nullopt},
        JoinCase{"/cache", "a\\..\\..\\b", std::nullopt},
        JoinCase{"/cache", "\\\\server\\share", std::nullopt},
        JoinCase{"/cache", "a//b", std::nullopt}, JoinCase{"/cache", "a/", std::nullopt},
        JoinCase{"/cache", "", std::nullopt},
        JoinCase{"/cache", std::string("a\0b", 3), std::nullopt},
        JoinCase{"", "a.bundle", std::nullopt}));

}  // namespace
