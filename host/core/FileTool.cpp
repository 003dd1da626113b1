/*
 * Wraps std::filesystem and file streams so that most failures end as a false or empty answer,
 * usually with a logged line. The helpers in the unnamed namespace do the raw work; the public
 * methods check their arguments, call the helpers and turn exceptions into answers. The writing
 * and copying methods first pass their target through CreateDirectory, so a missing folder is no
 * error for them. CreateDirectory, ReplaceExt, MoveFolderTo and CopyFolderTo let exceptions
 * through, so their callers must expect a half-finished tree. No state is kept between calls.
 */
#include "host/core/FileTool.h"

#include "host/core/HostLinks.h"
#include "host/core/Logger.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace Core {
namespace {

// Shared by WriteAllText, which puts it in front, and ReadAllText, which strips it; both must use
// the same three bytes.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void LogFailure(std::string_view operation, std::string_view error) {
    Logger::LogError("FileTool.{0}: {1}", operation, error);
}

// The error_code overload makes an unreadable or malformed location answer false instead of
// throwing. Links are followed, so a link to a file counts and a dangling link does not.
bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Writes bytes, replacing or appending; false on any failure.
bool WriteFile(const fs::path& path, std::string_view bytes, bool append) {
    // Binary mode keeps line ends as given on platforms that would translate them. Without append
    // the old content is gone as soon as the file opens, so a write that fails later does not
    // bring it back.
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes can fail only when they reach the system, for example on a full disk.
    // Flushing before the stream is tested makes such a failure part of the answer; the destructor
    // would swallow it.
    out.flush();
    return static_cast<bool>(out);
}

// Sets error only when it answers nothing; the caller adds the operation's name and logs it. An
// empty file gives an empty string, not an absent one.
std::optional<std::string> ReadFile(const fs::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    return bytes;
}

// Collects the files for one pattern piece without any "|". The pattern sees only the file name,
// while the results keep the folder in front. The iterators throw on an unreadable folder, and
// GetAllFilePaths catches that.
std::vector<std::string> MatchPiece(const fs::path& folder, std::string_view pattern,
                                    SearchOption option) {
    std::vector<std::string> found;
    auto consider = [&](const fs::directory_entry& entry) {
        if (entry.is_regular_file() &&
            FileTool::MatchesPattern(entry.path().filename().string(), pattern))
            found.push_back(entry.path().string());
    };
    if (option == SearchOption::AllDirectories) {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            consider(entry);
    } else {
        for (const auto& entry : fs::directory_iterator(folder))
            consider(entry);
    }
    // Directory iteration has no defined order, so sorting is what makes the result the same from
    // run to run.
    std::sort(found.begin(), found.end());
    return found;
}

// A rename that falls back to copy and delete across file systems. Throws.
void MoveEntry(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    fs::rename(source, target, ec);
    if (!ec)
        return;
    // Only a move between file systems is worth retrying as a copy; every other rename error would
    // hit the copy too or hide a real problem, so it goes to the caller.
    if (ec != std::errc::cross_device_link)
        throw fs::filesystem_error("move", source, target, ec);
    // The copy must finish before the source is removed: if it throws, the source is still whole.
    // An existing target file makes the copy throw, whereas a rename may replace it, so both
    // callers deal with an existing target beforehand.
    fs::copy(source, target, fs::copy_options::recursive);
    fs::remove_all(source);
}

bool CopyFile(const fs::path& source, const fs::path& target, bool overwrite) {
    try {
        // Runs before the source is checked, so the target's folder appears even when there is
        // nothing to copy.
        FileTool::CreateDirectory(target.string());
        if (!IsFile(source))
            return true;
        // With overwrite false an existing target throws, which the handler below turns into a
        // logged line and false.
        fs::copy_file(source, target,
                      overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
        return true;
    } catch (const std::exception& e) {
        LogFailure("Copy", e.what());
        return false;
    }
}

}  // namespace

const TextEncoding FileTool::utf8{};

bool FileTool::IsExistDirectory(const std::string& path) {
    return IsFolder(path);
}

bool FileTool::IsExistFile(const std::string& path) {
    return IsFile(path);
}

void FileTool::DeleteFile(const std::string& path) {
    // A missing path or a folder is passed over silently; only a removal that really fails is
    // logged.
    if (!IsFile(path))
        return;
    std::error_code ec;
    fs::remove(path, ec);
    if (ec)
        LogFailure("DeleteFile", ec.message() + ": " + path);
}

bool FileTool::DeleteDirectory(const std::string& path, bool recursive) {
    if (!IsFolder(path))
        return false;
    try {
        // Files directly inside go first, whichever mode is asked for. A non-recursive call on a
        // folder holding a.txt and a subfolder therefore deletes a.txt, then fails on the folder
        // itself and answers false.
        for (const auto& entry : fs::directory_iterator(path))
            if (!entry.is_directory())
                fs::remove(entry.path());
        if (recursive)
            fs::remove_all(path);
        else
            fs::remove(path);  // fails while subfolders remain
        return true;
    } catch (const std::exception& e) {
        LogFailure("DeleteDirectory", e.what());
        return false;
    }
}

std::optional<std::string> FileTool::CreateDirectory(const std::string& path) {
    // The last element is taken as a file name: "a/b/c.txt" creates a/b and answers "a/b", "a/b/"
    // also creates a/b, and "c.txt" has no parent, so nothing happens.
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty() || fs::is_directory(folder))
        return std::nullopt;
    fs::create_directories(folder);
    return folder.string();
}

bool FileTool::WriteBytesToFile(const std::string& path,
                                std::optional<std::span<const std::uint8_t>> bytes, bool append) {
    // Absent bytes are refused, but a present span of length zero is valid and writes an empty
    // file.
    if (path.empty() || !bytes) {
        Logger::LogError("FileTool.writeBytesToFile(),args Error");
        return false;
    }
    try {
        CreateDirectory(path);
        std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (!WriteFile(path, data, append)) {
            LogFailure("WriteBytesToFile", "cannot write " + path);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        LogFailure("WriteBytesToFile", e.what());
        return false;
    }
}

std::optional<std::vector<std::uint8_t>> FileTool::ReadBytesFromFile(const std::string& path) {
    if (path.empty())
        Logger::LogError("FileTool.readBytesFromFile(),args Error");
    if (!IsFile(path))
        return std::nullopt;
    std::string error;
    auto bytes = ReadFile(path, error);
    if (!bytes) {
        LogFailure("ReadBytesFromFile", error);
        return std::nullopt;
    }
    // The content is read as characters and copied into bytes, so twice the file's size is held
    // for a moment.
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

bool FileTool::WriteAllText(const std::string& path, std::string_view text,
                            const TextEncoding& encoding, bool append) {
    if (path.empty() || text.empty())
        Logger::LogError("FileTool.WriteAllText(),args Error");
    try {
        CreateDirectory(path);
        std::string data;
        // The mark belongs only at the very start of a file. Writing "hi" with a mark gives 5
        // bytes; appending "hi" to that file adds 2. Appending to a file that does not exist yet
        // still writes the mark.
        bool markFirst = encoding.byteOrderMark && !(append && IsFile(path));
        if (markFirst)
            data = kByteOrderMark;
        data.append(text);
        return WriteFile(path, data, append);
    } catch (const std::exception&) {
        return false;
    }
}

// The encoding is not consulted: the mark is recognised from the bytes themselves. A missing file
// answers nothing without a failure line, while a file that cannot be opened is logged.
std::optional<std::string> FileTool::ReadAllText(const std::string& path, const TextEncoding&) {
    if (path.empty())
        Logger::LogError("FileTool.readAllText(),args Error");
    if (!IsFile(path))
        return std::nullopt;
    std::string error;
    auto text = ReadFile(path, error);
    if (!text) {
        LogFailure("ReadAllText", error);
        return std::nullopt;
    }
    if (std::string_view(*text).starts_with(kByteOrderMark))
        text->erase(0, kByteOrderMark.size());
    return text;
}

bool FileTool::IsAbsolutePath(std::string_view path) {
    return path.find("://") != std::string_view::npos;
}

std::vector<std::string> FileTool::GetAllFilePaths(const std::string& path,
                                                   const std::string& pattern,
                                                   SearchOption option) {
    try {
        if (IsFile(path)) {
            // For a path that is itself a file the pattern is plain text searched for in the whole
            // path, with "*" alone accepting everything. So ".txt" accepts "a/b.txt", while
            // "*.txt" does not.
            if (pattern == "*" || path.find(pattern) != std::string::npos)
                return {path};
            return {};
        }
        if (!IsFolder(path))
            return {};
        std::vector<std::string> all;
        std::string_view rest = pattern;
        while (true) {
            auto bar = rest.find('|');
            // With "*.lua|*.txt" the bar is at 5: the first piece is the 5 characters before it,
            // and 6 are then dropped. The second search finds no bar, so substr takes the whole
            // remainder and the loop ends. A file that matches two pieces is listed twice.
            auto piece = MatchPiece(path, rest.substr(0, bar), option);
            all.insert(all.end(), piece.begin(), piece.end());
            if (bar == std::string_view::npos)
                break;
            rest.remove_prefix(bar + 1);
        }
        return all;
    } catch (const std::exception& e) {
        LogFailure("GetAllFilePaths", e.what());
        return {};
    }
}

std::vector<std::string> FileTool::GetAllFilePaths(const std::vector<std::string>& paths,
                                                   const std::string& pattern,
                                                   SearchOption option) {
    std::vector<std::string> all;
    // Results keep the order of the paths, and overlapping folders yield duplicates. A path that
    // fails adds nothing and does not stop the rest.
    for (const auto& path : paths) {
        auto found = GetAllFilePaths(path, pattern, option);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

std::optional<FileInfo> FileTool::GetFileInfo(const std::string& path) {
    if (path.empty()) {
        LogFailure("GetFileInfo", "empty path");
        return std::nullopt;
    }
    try {
        FileInfo info;
        fs::path full = fs::absolute(path);
        info.fullName = full.string();
        info.name = full.filename().string();
        // A missing file still gets a record, with exists false and length 0; only an empty path
        // or an error answers nothing.
        info.exists = IsFile(full);
        if (info.exists)
            info.length = static_cast<std::int64_t>(fs::file_size(full));
        return info;
    } catch (const std::exception& e) {
        LogFailure("GetFileInfo", e.what());
        return std::nullopt;
    }
}

// Zero stands for a missing file, an empty file and a failed query alike; use GetFileInfo to tell
// the first two apart.
std::int64_t FileTool::GetFileSize(const std::string& path) {
    if (!IsFile(path))
        return 0;
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) {
        LogFailure("GetFileSize", ec.message() + ": " + path);
        return 0;
    }
    return static_cast<std::int64_t>(size);
}

bool FileTool::CopyFullPath(const std::string& source, const std::string& target, bool overwrite) {
    std::error_code ec;
    fs::path fullSource = fs::absolute(source, ec);
    if (!ec) {
        fs::path fullTarget = fs::absolute(target, ec);
        if (!ec)
            return CopyFile(fullSource, fullTarget, overwrite);
    }
    // Reached only when one of the two absolute calls set ec, so the message belongs to the one
    // that failed.
    LogFailure("CopyFullPath", ec.message());
    return false;
}

bool FileTool::Copy(const std::string& source, const std::string& target, bool overwrite) {
    return CopyFile(source, target, overwrite);
}

bool FileTool::Move(const std::string& source, const std::string& target) {
    try {
        if (!IsFolder(source) && !IsFile(source))
            return true;
        // symlink_status looks at the link itself, so a dangling link also counts as an existing
        // target. The check is needed because a rename can silently replace a file. The exception
        // is caught below and becomes a logged false.
        if (fs::exists(fs::symlink_status(target)))
            throw fs::filesystem_error("move", source, target,
                                       std::make_error_code(std::errc::file_exists));
        MoveEntry(source, target);
        return true;
    } catch (const std::exception& e) {
        LogFailure("Move", e.what());
        return false;
    }
}

void FileTool::ReplaceExt(const std::string& root, const std::string& oldExt,
                          const std::string& newExt) {
    Logger::Log("FileTool.replaceExt,root=" + root + ",old=" + oldExt + ",news=" + newExt);
    // Matches are gathered before the first rename, since renaming while the iterator walks could
    // skip files or visit them again.
    std::vector<fs::path> files;
    std::string pattern = "*." + oldExt;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && MatchesPattern(entry.path().filename().string(), pattern))
            files.push_back(entry.path());
    for (const auto& file : files) {
        fs::path renamed = file;
        // Replaces from the last dot on, and newExt may come with or without its own dot: "a.lua"
        // becomes "a.txt" for either "txt" or ".txt".
        renamed.replace_extension(newExt);
        if (fs::exists(renamed))
            fs::remove(renamed);
        fs::rename(file, renamed);
    }
}

void FileTool::MoveFolderTo(const std::string& source, const std::string& target) {
    fs::create_directories(target);
    // The listing is complete before anything moves, because moving entries changes the folder
    // being iterated.
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(source))
        (entry.is_directory() ? folders : files).push_back(entry.path());
    for (const auto& file : files) {
        fs::path into = fs::path(target) / file.filename();
        if (fs::exists(into)) {
            fs::path backup = into;
            backup += ".bak";
            // One backup generation is kept: an older a.txt.bak is deleted, the present a.txt
            // takes its name, and the moved file becomes a.txt.
            if (fs::exists(backup))
                fs::remove(backup);
            fs::rename(into, backup);
        }
        MoveEntry(file, into);
    }
    for (const auto& folder : folders)
        MoveFolderTo(folder.string(), (fs::path(target) / folder.filename()).string());
    // Succeeds only on an empty folder. It is empty by now because the files were moved above and
    // each recursive call removed its own subfolder.
    fs::remove(source);
}

void FileTool::CopyFolderTo(const std::string& source, const std::string& target) {
    fs::create_directories(target);
    // Files are copied before the second pass descends, so a name clash at this level throws
    // before any subfolder is touched. Files already copied stay in the target.
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.is_directory())
            continue;
        fs::copy_file(entry.path(), fs::path(target) / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.is_directory())
            CopyFolderTo(entry.path().string(),
                         (fs::path(target) / entry.path().filename()).string());
}

// Matches greedily and backtracks to the latest "*" only. starP is that star's place and starN the
// name position where its run ends. For "a.b.c" and "*.c" the first "." matches but "b" is not
// "c", so the star's run grows until it covers "a.b" and ".c" fits. The comparison is by byte and
// case-sensitive, so "?" covers one byte of a multi-byte character.
bool FileTool::MatchesPattern(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Retry just after the star with its run one character longer.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end match an empty run, so "abc" fits "abc*".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool FileTool::Compress(const std::string& in, const std::string& out, ProgressFunc progress) {
    // The helper is a link that may be empty, so it must be tested before the call.
    auto& compress = HostLinks::Get().lzmaCompressFile;
    if (!compress) {
        LogFailure("Compress", "no lzma compressor in this build");
        return false;
    }
    std::error_code ec;
    auto folder = fs::path(out).parent_path();
    // An error here is not examined; the helper's own answer is the one returned.
    if (!folder.empty())
        fs::create_directories(folder, ec);
    return compress(in, out, std::move(progress));
}

bool FileTool::DeCompressedBytesAndSave(const std::string& in, const std::string& out,
                                        ProgressFunc progress) {
    auto& decompress = HostLinks::Get().lzmaDecompressFile;
    if (!decompress) {
        LogFailure("DeCompressedBytesAndSave", "no lzma decompressor in this build");
        return false;
    }
    // Unlike Compress, this creates no folder for the output before handing over.
    return decompress(in, out, std::move(progress));
}

}  // namespace Core
