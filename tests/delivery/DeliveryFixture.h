#pragma once
// A fixture for the delivery suites: a fresh engine log capture at the debug level and a
// temporary folder, with helpers to read files and list what a folder holds.

#include "engine/Log.h"
#include "host/core/Logger.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class DeliveryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        Logger::SetLevel(Logger::LogLevel::DEBUG);
    }
    void TearDown() override { engine::Log::Reset(); }

    static std::size_t Logged(engine::LogKind kind, std::string_view fragment) {
        return engine::Log::CountCaptured(kind, fragment);
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Every file and folder below the folder, relative to it, sorted.
    static std::vector<std::string> Tree(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            out.push_back(it->path().lexically_relative(folder).generic_string());
        std::sort(out.begin(), out.end());
        return out;
    }

    testing_support::TempDir dir;
};
