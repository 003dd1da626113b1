#pragma once
// File and folder operations whose failures become a logged line (Logger::LogError with
// the error's text) and a false or absent answer. The operations documented as "throws"
// let std::filesystem::filesystem_error reach the caller instead.
// The lzma forms hand over to the compression helpers of content delivery.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

// Text is UTF-8; the only choice is whether a byte-order mark is written.
struct TextEncoding {
    bool byteOrderMark = false;
};

enum class SearchOption { TopDirectoryOnly = 0, AllDirectories = 1 };

struct FileInfo {
    std::string fullName;  // absolute path
    std::string name;      // last path element
    bool exists = false;   // a file (not a folder) is there
    std::int64_t length = 0;
};

class FileTool {
public:
    static const TextEncoding utf8;  // no byte-order mark; the default of the text operations

    static bool IsExistDirectory(const std::string& path);
    static bool IsExistFile(const std::string& path);
    static void DeleteFile(const std::string& path);
    // False when the folder is missing; else deletes its files, then the folder (and its
    // subfolders when recursive) and answers true.
    static bool DeleteDirectory(const std::string& path, bool recursive);
    // Creates the folder that contains the path when it has one and it is missing, and
    // answers it; otherwise nothing. Throws.
    static std::optional<std::string> CreateDirectory(const std::string& path);

    // Absent bytes or an empty path: logs "FileTool.writeBytesToFile(),args Error", false.
    static bool WriteBytesToFile(const std::string& path,
                                 std::optional<std::span<const std::uint8_t>> bytes, bool append);
    static std::optional<std::vector<std::uint8_t>> ReadBytesFromFile(const std::string& path);
    // An empty path or text logs "FileTool.WriteAllText(),args Error" and goes on (so an
    // empty text still writes an empty file); failures answer false without a log line.
    static bool WriteAllText(const std::string& path, std::string_view text,
                             const TextEncoding& encoding = utf8, bool append = false);
    // A leading UTF-8 byte-order mark is not part of the text.
    static std::optional<std::string> ReadAllText(const std::string& path,
                                                  const TextEncoding& encoding = utf8);

    static bool IsAbsolutePath(std::string_view path);  // contains "://"

    // Files matching the pattern ("*" and "?" wildcards on the file name; pieces joined by
    // "|" are matched one after another and concatenated), sorted within each piece.
    static std::vector<std::string> GetAllFilePaths(const std::string& path,
                                                    const std::string& pattern,
                                                    SearchOption option);
    static std::vector<std::string> GetAllFilePaths(const std::vector<std::string>& paths,
                                                    const std::string& pattern,
                                                    SearchOption option);
    static std::optional<FileInfo> GetFileInfo(const std::string& path);
    static std::int64_t GetFileSize(const std::string& path);

    // Copy a file, creating the target's folder; true also when the source is missing.
    static bool CopyFullPath(const std::string& source, const std::string& target, bool overwrite);
    static bool Copy(const std::string& source, const std::string& target, bool overwrite);
    // Moves a folder or a file; an existing target is an error; true also when the source
    // is missing.
    static bool Move(const std::string& source, const std::string& target);

    // Every file matching "*." + oldExt under root gets the extension newExt (an existing
    // file of the new name is deleted first). Throws.
    static void ReplaceExt(const std::string& root, const std::string& oldExt,
                           const std::string& newExt);
    // Moves the tree into target; a target file of the same name is kept as name + ".bak".
    // Throws.
    static void MoveFolderTo(const std::string& source, const std::string& target);
    // Copies the tree into target; an existing target file is an error. Throws.
    static void CopyFolderTo(const std::string& source, const std::string& target);

    // Whether a file name matches a pattern with "*" (any run) and "?" (one character).
    static bool MatchesPattern(std::string_view name, std::string_view pattern);

    // The lzma file forms of content delivery's compression helpers (reached through
    // HostLinks; without them, logged and false). Compress creates the output's folder.
    using ProgressFunc = std::function<void(std::int64_t fileSize, std::int64_t processed)>;
    static bool Compress(const std::string& in, const std::string& out, ProgressFunc progress);
    static bool DeCompressedBytesAndSave(const std::string& in, const std::string& out,
                                         ProgressFunc progress);
};

}  // namespace Core
