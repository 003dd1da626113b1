#pragma once
// The update-package (upk) writer and reader. A package is a flat list of files named
// relative to the folder they are unpacked into, each stored as is or as one LZ4 block
// (docs/delivery-formats.md gives the layout).
//
// Unpack runs on whatever thread calls it (the shared worker on the device) and touches
// nothing shared but the files it writes, the name list it fills and the progress
// callback. It reads the whole table first, so a package with a hostile name, a length
// beyond the bytes present or a cap, or a malformed header is refused before anything is
// written or listed. Each file is written under a temporary name no entry can have,
// flushed to the disk and renamed into place, so a failure later on (a block that does
// not decode to its length, a file that cannot be written, a stop request) leaves only
// whole files: those written before it stay. Before completion is reported the folders
// that received files are flushed too, so a package seen complete survives a power loss.

#include "host/core/Logger.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

class PackFolder {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Stored bytes of a file from its bytes.
    using CompressFunc = std::function<Bytes(std::span<const std::uint8_t> bytes)>;
    // Decodes the stored bytes into the first size bytes of the buffer (which holds at
    // least size bytes); answers the number of bytes decoded, -1 when it cannot.
    using DecompressFunc = std::function<std::int32_t(
        std::span<const std::uint8_t> stored, std::int32_t size, std::span<std::uint8_t> buffer)>;
    // Stored bytes of a file from its path, or none when it cannot be read or compressed.
    using FileCompressFunc = std::function<std::optional<Bytes>(const std::string& path)>;
    // Writes the file at the output path from the stored bytes; false when it cannot.
    using FileDecompressFunc =
        std::function<bool(std::span<const std::uint8_t> stored, const std::string& outputPath)>;
    // (bytes done, bytes in all) of the package file.
    using ProgressFunc = std::function<void(std::int64_t done, std::int64_t total)>;

    static constexpr std::size_t kBufferBytes = 5242880;    // the first decode buffer
    static constexpr std::size_t kBufferHeadroom = 512000;  // added when it must grow

    struct UnpackResult {
        bool ok = false;
        std::string error;             // why the unpacking ended, for the caller's error report
        std::int64_t storedBytes = 0;  // sum of the stored lengths of the entries done
        std::int64_t extraBytes = 0;   // sum of their uncompressed lengths
        std::int32_t entries = 0;      // entries read
        std::int32_t written = 0;      // files written (the others existed, no overwrite)
        std::size_t bufferBytes = 0;   // size of the decode buffer at the end
    };

    // Writes a package of every file below the folder (all levels, in name order), except
    // files whose extension (with its dot) is one of excludes and the package itself. With
    // a compressor every entry is stored compressed (flag 1). Answers the package length,
    // 0 when there is nothing to pack (no file is written), -1 (logged) when a file cannot
    // be read or packed (a name the reader would refuse, a file over the caps) or the
    // package cannot be written. The package is written atomically.
    static std::int64_t Pack(const std::string& folderPath, const std::string& packagePath,
                             const std::vector<std::string>* excludes,
                             const CompressFunc& compressor);

    // Reads the package into the output folder. Every entry's name goes to nameList (when
    // given) as it is reached, whether or not its file is written: a file is written when
    // overwrite is set or no file exists at its path. With a decompressor and the flag set
    // entries are decoded, otherwise their stored bytes are written. Progress is reported
    // before each entry as (stored bytes of the entries before it, package length) and
    // once at the end as (length, length), the sign of completion; a failure skips that
    // last report. With sleep set the reader sleeps 1 ms after each entry. A stop request
    // ends the reading between entries as a failure.
    static UnpackResult Unpack(const std::string& packagePath, const std::string& outputFolder,
                               const ProgressFunc& progress, const DecompressFunc& decompressor,
                               std::vector<std::string>* nameList, bool overwrite, bool sleep,
                               std::stop_token stop = {});

    // The variant whose compressor reads each file itself (stored as given, or as read
    // without one; a compressed package stores each file's own length after it, so both
    // readers take it) and whose decompressor writes each output file itself. It never sleeps.
    static std::int64_t Pack2(const std::string& folderPath, const std::string& packagePath,
                              const std::vector<std::string>* excludes,
                              const FileCompressFunc& compressor);
    static UnpackResult Unpack2(const std::string& packagePath, const std::string& outputFolder,
                                const ProgressFunc& progress,
                                const FileDecompressFunc& decompressor,
                                std::vector<std::string>* nameList, bool overwrite,
                                std::stop_token stop = {});

    // The RAR variants: UnpackRAR runs one RAR extraction (RarCompress) with the progress,
    // sleep, overwrite flag and name list; PackRAR needs the Windows RAR archiver, which this
    // platform lacks, so with files to pack it only logs "Can not compress. WinRar not found!".
    static UnpackResult UnpackRAR(const std::string& packagePath, const std::string& outputFolder,
                                  const ProgressFunc& progress, std::vector<std::string>* nameList,
                                  bool overwrite, std::int32_t sleepMs);
    static void PackRAR(const std::string& folderPath, const std::string& packagePath,
                        const std::vector<std::string>* excludes);

    // The LZ4 block codec in the two function forms, and the lzma file forms.
    static CompressFunc LZ4Compressor();
    static DecompressFunc LZ4Decompressor();
    static FileCompressFunc LZMAFileCompressor();
    static FileDecompressFunc LZMAFileDecompressor();

    // Writes the formatted text ("{0}" placeholders) to the engine log.
    template <class... A>
    static void Print(std::string_view format, const A&... args) {
        PrintText(Logger::FormatWith(format, args...));
    }

private:
    struct StoredFile {
        Bytes stored;
        std::int64_t sourceLength = 0;
    };
    static std::int64_t PackEntries(
        const std::string& folderPath, const std::string& packagePath,
        const std::vector<std::string>* excludes, bool compressed,
        const std::function<std::optional<StoredFile>(const std::string&)>& storedOf);
    static void PrintText(const std::string& text);
};
