/*
 * Finds script files by relative name and keeps the one reader used process-wide. Read vets the
 * name, then tries the folders in the order AddFolder received them and returns the first file it
 * can open. The folder list and the installed reader have separate mutexes.
 */
#include "luabind/ScriptReader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/Log.h"

namespace luabind {

namespace {

std::mutex g_installMutex;
std::shared_ptr<ScriptReader> g_installed;

// A relative name of plain parts: no "..", ".", empty parts, absolute or drive forms,
// backslashes or NUL bytes, so it cannot leave the folder it is joined under.
bool IsPlainRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos ||
        name.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The test is <= so that a trailing slash is seen: "a/" reaches start 2, equal to its size,
    // finds an empty part and is refused. "a//b" fails the same way at its second part.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::size_t end = slash == std::string::npos ? name.size() : slash;
        std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

std::optional<std::string> ScriptReader::Read(const std::string& fileName) {
    if (!IsPlainRelativeName(fileName))
        return std::nullopt;
    // Works on a copy, so the lock is not held during file access.
    std::vector<std::string> folders;
    {
        std::lock_guard lock(mutex_);
        folders = folders_;
    }
    for (const auto& folder : folders) {
        std::filesystem::path path = std::filesystem::path(folder) / fileName;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        auto size = std::filesystem::file_size(path, ec);
        if (ec)
            continue;
        // Ends the search instead of trying later folders, unlike a file that cannot be opened.
        if (size > kMaxFileSize) {
            engine::Log::Warning("script file too large: " + fileName);
            return std::nullopt;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in)
            continue;
        std::string bytes;
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        // Trims to what was really read, in case the file shrank after its size was taken.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return bytes;
    }
    return std::nullopt;
}

void ScriptReader::AddFolder(std::string folder) {
    std::lock_guard lock(mutex_);
    folders_.push_back(std::move(folder));
}

std::shared_ptr<ScriptReader> ScriptReader::Installed() {
    std::lock_guard lock(g_installMutex);
    // The returned shared_ptr keeps the reader alive for its user while Install replaces it.
    return g_installed;
}

void ScriptReader::Install(std::shared_ptr<ScriptReader> reader) {
    std::lock_guard lock(g_installMutex);
    g_installed = std::move(reader);
}

std::string ScriptReader::ModuleFileName(const std::string& module) {
    std::string file = module;
    // Every dot becomes a slash: "a..b" gives "a//b.lua", which the base Read refuses.
    for (char& c : file)
        if (c == '.')
            c = '/';
    return file + ".lua";
}

}  // namespace luabind
