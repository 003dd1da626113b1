#pragma once
// Reading zip and RAR archives into a folder through libarchive, shared by ZIPHelper and
// RarCompress. A first pass reads every entry header and refuses the whole archive when an
// entry is neither a file nor a folder or its name does not join under the output folder
// (Core::PathJoin::UnderRoot), so a hostile archive writes nothing. The second pass makes
// the folders and writes each file under a temporary name, renamed into place when whole.

#include <cstdint>
#include <functional>
#include <string>

namespace Core::Compression {

enum class ArchiveFormat { Zip, Rar };

struct ArchiveEntry {
    std::string name;    // as stored, '\\' made '/', without a trailing '/'
    std::string target;  // the output folder joined with the name
    bool isDirectory = false;
    std::int64_t size = 0;  // uncompressed bytes, 64-bit; 0 when the archive does not say
};

struct ExtractOptions {
    bool overwrite = true;  // replace an existing file; otherwise it is left as it is
    // Called before a file entry is written and after it was (written or skipped).
    std::function<void(const ArchiveEntry&)> beforeFile;
    std::function<void(const ArchiveEntry&)> afterFile;
    // Called after each entry with the archive bytes read so far.
    std::function<void(const ArchiveEntry&, std::int64_t archiveBytesRead)> afterEntry;
};

// Extracts the archive; false with the reason in error on any failure (the files written
// before a failure in the second pass stay, each whole).
bool ExtractArchive(const std::string& archivePath, ArchiveFormat format,
                    const std::string& outputFolder, const ExtractOptions& options,
                    std::string& error);

}  // namespace Core::Compression
