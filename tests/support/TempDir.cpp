/*
 * Creates a uniquely named folder, reads and writes whole files in it as raw bytes, and deletes it
 * on destruction.
 */
#include "tests/support/TempDir.h"

#include <unistd.h>
#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    std::ostringstream name;
    // The process id separates parallel test processes, the counter separates objects within one
    // process.
    name << "solvane-test-" << ::getpid() << "-" << counter++ << "-" << rd();
    path_ = std::filesystem::temp_directory_path() / name.str();
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Passing ec keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& content) const {
    auto full = path_ / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << content;
    return full.string();
}

std::string TempDir::Read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testing_support
