#pragma once
// Zip forms of libarchive. The single-stream forms write an archive holding one entry named
// "___" and read the first entry back; the folder forms pack a folder's files and unpack an
// archive into a folder. Unpacking refuses the whole archive (nothing written) when any entry
// name leaves the target folder or an entry is neither a file nor a folder. Every failure is
// logged and answers -1, false or none.

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

class ZIPHelper {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::int32_t BufferSize = 4096;
    static constexpr std::int32_t CompressionLevel = 9;
    static constexpr const char* kStreamEntryName = "___";

    static std::int64_t Compress(const std::string& inputPath, const std::string& outputPath);
    static bool Compress(std::istream& input, std::ostream& output);
    static bool DeCompress(const std::string& inputPath, const std::string& outputPath);
    static bool DeCompress(std::istream& input, std::ostream& output);

    static Bytes Compress(std::span<const std::uint8_t> bytes);
    // Exactly size bytes: a shorter entry is padded with zeros, a longer one is an error.
    static std::optional<Bytes> DeCompress(std::span<const std::uint8_t> bytes, std::int64_t size);
    static std::optional<Bytes> Compress(const std::string& path);
    static bool DeCompress(std::span<const std::uint8_t> bytes, const std::string& outputPath);

    // Every file below the folder, all levels, whose name matches the pattern
    // (Core::FileTool's patterns), in name order.
    static bool ZipCompress(const std::string& folder, const std::string& zipPath,
                            const std::string& searchPattern, std::int32_t level);
    // One entry per file, named by its path with the folder's text removed, dated with the
    // earlier of its creation time (where the file system keeps one) and last-write time.
    static bool ZipCompress(const std::string& folder, const std::vector<std::string>& files,
                            const std::string& zipPath, std::int32_t level);
    // Creates the target folder when missing and writes every entry below it (replacing files).
    static bool ZipDecompress(const std::string& zipPath, const std::string& targetFolder);
};
