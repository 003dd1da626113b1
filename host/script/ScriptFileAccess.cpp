/*
 * Reads whole files for scripts after confining their paths to the application's folders. ReadAll
 * passes the path through Resolve and opens only the resolved result, while its own messages quote
 * the path as the script gave it. Nothing is cached, so each call goes to the disk again.
 */
#include "host/script/ScriptFileAccess.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/Application.h"
#include "host/core/PathJoin.h"

namespace Core {

std::string ScriptFileAccess::Resolve(const std::string& path) {
    const std::string* roots[] = {&engine::Application::dataPath(),
                                  &engine::Application::persistentDataPath(),
                                  &engine::Application::temporaryCachePath()};
    for (const std::string* root : roots) {
        // An empty root would turn into the prefix "/" and match any absolute path.
        if (root->empty())
            continue;
        std::string prefix = *root;
        // The closing slash stops a root "/data/app" from matching "/data/app2/x".
        if (prefix.back() != '/')
            prefix += '/';
        // The strict size test refuses the folder itself. When UnderRoot rejects the rest of the
        // path, the next root is still tried.
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
            if (auto joined = PathJoin::UnderRoot(*root, path.substr(prefix.size())))
                return *joined;
        }
    }
    throw std::runtime_error("the path is not under the data, persistent or temporary folder: " +
                             path);
}

std::string ScriptFileAccess::ReadAll(const std::string& path) {
    std::string resolved = Resolve(path);
    std::error_code ec;
    // With an error code, a missing or unreachable file gives false here instead of a filesystem
    // exception, and so the message below.
    if (!std::filesystem::is_regular_file(resolved, ec))
        throw std::runtime_error("could not find file '" + path + "'");
    std::uintmax_t size = std::filesystem::file_size(resolved, ec);
    if (ec)
        throw std::runtime_error("could not read file '" + path + "': " + ec.message());
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxBytes)
        throw std::runtime_error("file '" + path + "' is larger than " + std::to_string(kMaxBytes) +
                                 " bytes");
    std::ifstream in(resolved, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A read that yields fewer bytes than the size taken above sets the fail state, so a file that
    // shrank meanwhile is an error, not a padded text. An empty file reads zero bytes and returns
    // an empty string.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
        throw std::runtime_error("could not read file '" + path + "'");
    return bytes;
}

}  // namespace Core
