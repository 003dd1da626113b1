/*
 * Reads a whole bundle file into memory and hands the bytes to the engine, sorting the outcome
 * into a status. The path is resolved from its packaged form, then checked for existence, size and
 * readability before the engine sees it.
 */
#include "assets/BundleFileOpener.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/BundleFile.h"
#include "engine/Log.h"

namespace Core {

namespace {

bool IsRegularFile(const std::string& resolved) {
    // The error-code overload doesn't throw; a lookup that fails answers false, so the path counts
    // as missing.
    std::error_code ec;
    return std::filesystem::is_regular_file(resolved, ec);
}

}  // namespace

bool BundleFileOpener::Exists(const std::string& path) {
    return !path.empty() && IsRegularFile(engine::Application::ResolvePackagedPath(path));
}

// The answer rests on the wording of the message: with another phrase, a second open would end as
// Unreadable and be logged.
bool BundleFileOpener::IsAlreadyLoadedError(const std::string& error) {
    // The engine's refusal of a second open of a loaded bundle.
    return error.find("is already loaded") != std::string::npos;
}

BundleOpenResult BundleFileOpener::Open(const std::string& path) {
    // The status starts as Missing, so the two early returns leave it alone.
    BundleOpenResult result;
    if (path.empty())
        return result;
    const std::string resolved = engine::Application::ResolvePackagedPath(path);
    if (!IsRegularFile(resolved))
        return result;

    auto fail = [&](const std::string& error) {
        engine::Log::Error("Bundle file '" + path + "' can't be opened: " + error);
        result.status = BundleOpenResult::Status::Unreadable;
        return result;
    };
    std::error_code ec;
    const auto size = std::filesystem::file_size(resolved, ec);
    if (ec)
        return fail(ec.message());
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > engine::BundleFile::kMaxFileBytes)
        return fail("larger than " + std::to_string(engine::BundleFile::kMaxFileBytes) + " bytes");
    std::ifstream in(resolved, std::ios::binary);
    engine::Bytes bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return fail("read error");

    std::string error;
    result.bundle =
        engine::AssetBundle::Open(std::move(bytes), "bundle file '" + path + "'", error);
    if (result.bundle) {
        result.status = BundleOpenResult::Status::Opened;
        return result;
    }
    // Tested before the general failure, which keeps this refusal out of the error log.
    if (IsAlreadyLoadedError(error)) {
        result.status = BundleOpenResult::Status::AlreadyLoaded;
        return result;
    }
    return fail(error);
}

}  // namespace Core
