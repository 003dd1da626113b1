/*
 * Packs a folder into one package file and unpacks it again. Pack and Pack2 differ only in how a
 * file's stored bytes are made, from memory or from a path, and share PackEntries, which writes
 * the layout. Unpack and Unpack2 likewise share UnpackEntries, which reads the table through
 * UpkIndex, settles all output paths, calls back for each entry and then syncs the folders.
 * Outputs go through AtomicFile or a decompressor that writes the file itself. The RAR forms stand
 * apart and use none of this layout.
 */
#include "delivery/PackFolder.h"

#include "delivery/AtomicFile.h"
#include "delivery/LZ4Helper.h"
#include "delivery/LZMAHelper.h"
#include "delivery/RarCompress.h"
#include "delivery/UpkIndex.h"
#include "engine/Log.h"
#include "host/core/FileTool.h"
#include "host/core/PathJoin.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using Core::AtomicFile;
using Core::UpkEntry;
using Core::UpkIndex;

namespace {

// Entries stored uncompressed are copied in pieces of at most 1 MiB, so the memory used doesn't
// grow with the entry.
constexpr std::size_t kCopyChunk = 1 << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Writes the lowest byte first, whatever the machine's byte order: 258 becomes 2, 1, 0, 0. The
// unsigned copy keeps the shifts free of sign extension.
void AppendInt32(PackFolder::Bytes& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// For the log line only. A missing list prints as null and an empty one as nothing, though
// PackEntries treats both alike.
std::string JoinExcludes(const std::vector<std::string>* excludes) {
    if (!excludes)
        return "null";
    std::string out;
    for (std::size_t i = 0; i < excludes->size(); ++i)
        out += (i > 0 ? "," : "") + (*excludes)[i];
    return out;
}

// Files below the folder as (name relative to it with '/' separators, full path), in
// name order so the same folder always gives the same package.
std::vector<std::pair<std::string, fs::path>> ListFiles(const fs::path& folder,
                                                        const std::vector<std::string>* excludes,
                                                        const fs::path& package) {
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code ec;
    // The package may lie inside the folder being packed, left there by an earlier run. Its
    // resolved path is compared with each file so that it is not packed into its successor.
    const fs::path packageFull = fs::weakly_canonical(package, ec);
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const fs::path& path = it->path();
        // An exclude is compared with the last extension, including its dot and with exact case:
        // ".gz" matches "a.tar.gz", while "gz" and ".GZ" do not.
        if (excludes && std::find(excludes->begin(), excludes->end(), path.extension().string()) !=
                            excludes->end())
            continue;
        // A separate error code, because ec is the loop's own condition and a failure to resolve
        // one path must not end the listing.
        std::error_code same;
        if (fs::weakly_canonical(path, same) == packageFull)
            continue;
        files.emplace_back(path.lexically_relative(folder).generic_string(), path);
    }
    // The order of a directory walk is unspecified. The relative name is the first member of the
    // pair and differs for each file, so it alone decides the order.
    std::sort(files.begin(), files.end());
    return files;
}

// Counts the bytes on their way into an AtomicFile, so the package length is known without asking
// the file system. The count grows before the append is tried and is meaningful only while every
// Write has succeeded.
class PackageWriter {
public:
    explicit PackageWriter(const std::string& path) : file_(path) {}
    bool Open() { return file_.Open(); }
    bool Write(const PackFolder::Bytes& bytes) {
        length_ += static_cast<std::int64_t>(bytes.size());
        return file_.Append(bytes);
    }
    // Passing true asks for the data to be synced before the package takes its final name.
    bool Commit() { return file_.Commit(true); }
    const std::string& error() const { return file_.error(); }
    std::int64_t length() const { return length_; }

private:
    AtomicFile file_;
    std::int64_t length_ = 0;
};

}  // namespace

void PackFolder::PrintText(const std::string& text) {
    engine::Log::Info(text);
}

PackFolder::CompressFunc PackFolder::LZ4Compressor() {
    // LZ4Helper::Compress is overloaded; the lambda's parameter type selects the memory form.
    return [](std::span<const std::uint8_t> bytes) { return LZ4Helper::Compress(bytes); };
}

PackFolder::DecompressFunc PackFolder::LZ4Decompressor() {
    return
        [](std::span<const std::uint8_t> stored, std::int32_t size,
           std::span<std::uint8_t> buffer) { return LZ4Helper::DeCompress(stored, size, buffer); };
}

std::int64_t PackFolder::Pack(const std::string& folderPath, const std::string& packagePath,
                              const std::vector<std::string>* excludes,
                              const CompressFunc& compressor) {
    Print("Pack:folderpath={0},upkfilepath={1},excludes={2}", folderPath, packagePath,
          JoinExcludes(excludes));
    // Whether a compressor was given decides the package's flag byte and whether each entry gets a
    // trailing length, so it applies to all entries alike.
    return PackEntries(folderPath, packagePath, excludes, static_cast<bool>(compressor),
                       [&](const std::string& path) -> std::optional<StoredFile> {
                           auto bytes = Core::FileTool::ReadBytesFromFile(path);
                           if (!bytes)
                               return std::nullopt;
                           // Taken before the bytes are moved into the result, which leaves the
                           // vector without them.
                           const auto length = static_cast<std::int64_t>(bytes->size());
                           if (!compressor)
                               return StoredFile{std::move(*bytes), length};
                           Bytes stored = compressor(*bytes);
                           // An empty result for a file that has bytes is how the compressor
                           // reports failure. An empty file may store nothing.
                           if (!bytes->empty() && stored.empty())
                               return std::nullopt;
                           return StoredFile{std::move(stored), length};
                       });
}

std::int64_t PackFolder::Pack2(const std::string& folderPath, const std::string& packagePath,
                               const std::vector<std::string>* excludes,
                               const FileCompressFunc& compressor) {
    Print("Pack2:folderpath={0},upkfilepath={1},excludes={2}", folderPath, packagePath,
          JoinExcludes(excludes));
    // The file's own length goes where Unpack reads an uncompressed length, so a compressed
    // Pack2 package stays readable by both readers.
    return PackEntries(folderPath, packagePath, excludes, static_cast<bool>(compressor),
                       [&](const std::string& path) -> std::optional<StoredFile> {
                           // A compressor of this kind takes a path and answers only the stored
                           // bytes, so the length of the source has to be asked for separately.
                           const std::int64_t length = Core::FileTool::GetFileSize(path);
                           auto stored = compressor ? compressor(path)
                                                    : Core::FileTool::ReadBytesFromFile(path);
                           if (!stored)
                               return std::nullopt;
                           return StoredFile{std::move(*stored), length};
                       });
}

// Writes the flag byte, the file count, and for each file the name length, name, stored length,
// stored bytes and, in a compressed package, the source length. One uncompressed file named "a"
// with 3 bytes takes 1 + 4 + 1 + 4 + 3 = 13 bytes plus the varint for its name length. Answers the
// package length, 0 when there is nothing to pack, or -1 on failure.
std::int64_t PackFolder::PackEntries(
    const std::string& folderPath, const std::string& packagePath,
    const std::vector<std::string>* excludes, bool compressed,
    const std::function<std::optional<StoredFile>(const std::string&)>& storedOf) {
    std::error_code ec;
    if (!fs::is_directory(folderPath, ec)) {
        Logger::LogError("Pack: no folder {0}", folderPath);
        return -1;
    }
    auto files =
        ListFiles(folderPath, excludes && !excludes->empty() ? excludes : nullptr, packagePath);
    // Returns before the writer is opened, so no package is made and one from an earlier run stays
    // in place.
    if (files.empty())
        return 0;
    if (files.size() > static_cast<std::size_t>(INT32_MAX)) {
        Logger::LogError("Pack: too many files in {0}", folderPath);
        return -1;
    }

    PackageWriter out(packagePath);
    if (!out.Open()) {
        Logger::LogError("Pack: {0}", out.error());
        return -1;
    }
    Bytes header;
    // The flag tells only whether the entries are compressed, not by which method. The reader must
    // be given the decompressor that matches the compressor used here.
    header.push_back(compressed ? 1 : 0);
    AppendInt32(header, static_cast<std::int32_t>(files.size()));
    if (!out.Write(header)) {
        Logger::LogError("Pack: {0}", out.error());
        return -1;
    }

    std::int64_t sourceBytes = 0;
    std::int64_t storedBytes = 0;
    for (const auto& [name, path] : files) {
        // Only names the reader takes: a package that cannot be unpacked is no package.
        if (!Core::PathJoin::IsPlainRelative(name) ||
            name.size() > static_cast<std::size_t>(UpkIndex::kMaxNameBytes)) {
            Logger::LogError("Pack: file name not packable: {0}", name);
            return -1;
        }
        // Checked before the file is loaded, so an oversized file costs no memory.
        if (Core::FileTool::GetFileSize(path.string()) > UpkIndex::kMaxEntryBytes) {
            Logger::LogError("Pack: file too large: {0}", path.string());
            return -1;
        }
        // One file's stored bytes are held at a time and released before the next is read.
        auto file = storedOf(path.string());
        if (!file) {
            Logger::LogError("Pack: cannot read or compress {0}", path.string());
            return -1;
        }
        const Bytes& stored = file->stored;
        // The stored length goes into a signed 32-bit field, and compression can make a file
        // larger than its source, so the check on the source size doesn't cover this.
        if (stored.size() > static_cast<std::size_t>(INT32_MAX)) {
            Logger::LogError("Pack: stored entry too large: {0}", path.string());
            return -1;
        }
        Bytes entry;
        // The varint holds the name's length in bytes, not in characters, because the name is
        // written as raw bytes.
        UpkIndex::AppendVarint(entry, static_cast<std::uint32_t>(name.size()));
        entry.insert(entry.end(), name.begin(), name.end());
        AppendInt32(entry, static_cast<std::int32_t>(stored.size()));
        bool ok = out.Write(entry) && out.Write(stored);
        // The source length follows the stored bytes, so a reader must step over those before it
        // can learn the decoded size.
        if (ok && compressed) {
            Bytes trailer;
            AppendInt32(trailer, static_cast<std::int32_t>(file->sourceLength));
            ok = out.Write(trailer);
        }
        if (!ok) {
            Logger::LogError("Pack: {0}", out.error());
            return -1;
        }
        sourceBytes += file->sourceLength;
        storedBytes += static_cast<std::int64_t>(stored.size());
    }
    // Only this gives the package its name. Every failure above returns without it, so an
    // incomplete package never appears under packagePath.
    if (!out.Commit()) {
        Logger::LogError("Pack: {0}", out.error());
        return -1;
    }
    Print("Pack sources size={0},files size={1},upk size={2},count={3}", sourceBytes, storedBytes,
          out.length(), files.size());
    return out.length();
}

namespace {

// Reading stored bytes back out of the package during the writing pass.
bool ReadAt(std::FILE* file, std::int64_t offset, std::uint8_t* out, std::size_t count) {
    // fseeko takes an off_t, which can carry positions beyond 2 GiB where long has 32 bits.
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    // An entry of no bytes succeeds without a read, since the data pointer of an empty vector may
    // be null.
    return count == 0 || std::fread(out, 1, count, file) == count;
}

bool CopyStored(std::FILE* package, const UpkEntry& entry, AtomicFile& target,
                std::vector<std::uint8_t>& chunk) {
    if (fseeko(package, static_cast<off_t>(entry.storedOffset), SEEK_SET) != 0)
        return false;
    std::int64_t left = entry.storedLength;
    // The chunk belongs to the caller and is reused from entry to entry. An entry of 2.5 MiB is
    // copied as 1, 1 and 0.5 MiB; an empty one makes the chunk empty and skips the loop.
    chunk.resize(std::min<std::size_t>(kCopyChunk, static_cast<std::size_t>(left)));
    while (left > 0) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(left, chunk.size()));
        // A short read is a failure, because the table says that this many bytes belong to the
        // entry.
        if (std::fread(chunk.data(), 1, count, package) != count ||
            !target.Append(std::span(chunk.data(), count)))
            return false;
        left -= static_cast<std::int64_t>(count);
    }
    return true;
}

// Every folder that holds an unpacked file or a folder made for one: from each file's
// folder up to the output folder; each once, deeper folders first. The outputs are the output
// folder (without trailing '/') + '/' + a relative path, so each file's folders are prefixes of its
// path.
std::vector<std::string> FoldersToSync(const std::vector<std::string>& outputs, std::string root) {
    // Trailing slashes would make the root longer than the same folder as parent_path gives it,
    // and the length comparison below would then stop too early.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    // In descending order a longer path comes before its own prefix, which puts deeper folders
    // first.
    std::set<std::string, std::greater<>> folders;
    for (const std::string& output : outputs) {
        // Climbs until the path is no longer than the root. For root "/out" and file "/out/a/b/f"
        // it lists "/out/a/b" and "/out/a"; the root itself is added once at the end, giving those
        // two and then "/out".
        for (fs::path folder = fs::path(output).parent_path(); folder.string().size() > root.size();
             folder = folder.parent_path())
            if (!folders.insert(folder.string()).second)
                break;  // this folder and those above it are listed already
    }
    if (!outputs.empty())
        folders.insert(root);
    return {folders.begin(), folders.end()};
}

// The result is taken as it stands, so the counts of entries finished before the failure still
// reach the caller.
PackFolder::UnpackResult Failed(PackFolder::UnpackResult result, std::string error) {
    Logger::LogError("Unpack failed:{0}", error);
    result.ok = false;
    result.error = std::move(error);
    return result;
}

// The reading loop shared by Unpack and Unpack2: the table first, every output path joined
// under the folder, then each entry written by writeEntry (which answers an error text, or
// nothing when the file is whole and synced under its name).
template <class WriteEntry>
PackFolder::UnpackResult UnpackEntries(const std::string& packagePath,
                                       const std::string& outputFolder,
                                       const PackFolder::ProgressFunc& progress,
                                       std::vector<std::string>* nameList, bool overwrite,
                                       bool sleep, std::stop_token stop, const char* label,
                                       const WriteEntry& writeEntry) {
    // Works in three passes: read the table and join all paths, write the entries, then sync the
    // folders. A refusal in the first pass leaves the output folder untouched, while a failure or
    // stop in the second leaves the files already written in place.
    PackFolder::UnpackResult result;
    FilePtr package(std::fopen(packagePath.c_str(), "rb"));
    if (!package)
        return Failed(result, "cannot open package " + packagePath);
    // This is the size of the whole package with its names and length fields, so it is larger than
    // the stored bytes added up.
    const std::int64_t total = Core::FileTool::GetFileSize(packagePath);

    std::string refusal;
    auto index = UpkIndex::Read(package.get(), total, refusal);
    if (!index)
        return Failed(result, packagePath + ": " + refusal);

    // Every output path is known to lie under the folder before the first file is written.
    std::vector<std::string> outputs;
    outputs.reserve(index->entries.size());
    for (const UpkEntry& entry : index->entries) {
        auto joined = Core::PathJoin::UnderRoot(outputFolder, entry.relativePath);
        if (!joined)
            return Failed(result, packagePath + ": no output folder for " + entry.name);
        outputs.push_back(std::move(*joined));
    }

    std::int64_t done = 0;
    for (std::size_t i = 0; i < index->entries.size(); ++i) {
        // Looked at between entries only: an entry that has been started is finished first.
        if (stop.stop_requested())
            return Failed(result, packagePath + ": unpacking stopped");
        const UpkEntry& entry = index->entries[i];
        // Names are listed before writing and also for files that are then skipped. After a write
        // failure the last name is that of the failed entry.
        if (nameList)
            nameList->push_back(entry.name);
        std::error_code ec;
        // Without overwrite an existing file is kept without comparing its contents, so an
        // interrupted run can go on where it stopped. Only files really made are counted as
        // written.
        if (overwrite || !fs::exists(outputs[i], ec)) {
            if (auto error =
                    writeEntry(package.get(), entry, outputs[i], index->compressed, result))
                return Failed(result, packagePath + ": " + *error);
            ++result.written;
        }
        // Reports what was done before this entry, so the first report is 0. Entries storing 10
        // and 20 bytes in a 60-byte package give 0, 10 and finally 60 of 60; the last comes from
        // the call after the folder sync.
        if (progress)
            progress(done, total);
        // Skipped entries are counted too, so progress advances the same way whether or not files
        // existed.
        done += entry.storedLength;
        result.storedBytes += entry.storedLength;
        result.extraBytes += entry.uncompressedLength;
        ++result.entries;
        // Gives other threads a turn after every entry, at a cost of at least one second per
        // thousand entries.
        if (sleep)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The renames and new folders reach the disk before completion is reported, so the
    // caller may record the package as installed once it sees completion.
    std::string folderError;
    // The list is made from all outputs, skipped ones included, since an earlier interrupted run
    // may have renamed those without syncing their folders.
    for (const std::string& folder : FoldersToSync(outputs, outputFolder))
        if (!AtomicFile::SyncFolder(folder, &folderError))
            return Failed(result, packagePath + ": " + folderError);
    // The folder holding the output folder lasts only a new output folder's entry; it may lie
    // outside what this host may open, so a failure there is only logged.
    std::string root = outputFolder;
    // With the slash left on, the parent of "out/" would be "out" itself and the wrong folder
    // would be synced. For "out" the parent is empty, which stands for the current folder and is
    // passed as ".".
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    const std::string above = fs::path(root).parent_path().string();
    if (!outputs.empty() && !AtomicFile::SyncFolder(above.empty() ? "." : above, &folderError))
        Logger::LogWarning("{0}: {1}", label, folderError);
    // The total is reported only here, after the folder sync has succeeded, so a caller never sees
    // it for a failed run.
    if (progress)
        progress(total, total);
    PackFolder::Print(std::string(label) + " upk size={0},extra size={1}", result.storedBytes,
                      result.extraBytes);
    result.ok = true;
    return result;
}

// The stored bytes copied into the file as they are, synced before the rename.
std::optional<std::string> WriteStored(std::FILE* package, const UpkEntry& entry,
                                       const std::string& output,
                                       std::vector<std::uint8_t>& chunk) {
    AtomicFile target(output);
    // The steps run in order and stop at the first failure, so a partial copy is never committed.
    if (target.Open() && CopyStored(package, entry, target, chunk) && target.Commit(true))
        return std::nullopt;
    // CopyStored fails alike for reading and writing. An empty error text in the target means that
    // the package was the side that failed.
    return "cannot write " + output + ": " +
           (target.error().empty() ? "read error" : target.error());
}

}  // namespace

PackFolder::UnpackResult PackFolder::Unpack(const std::string& packagePath,
                                            const std::string& outputFolder,
                                            const ProgressFunc& progress,
                                            const DecompressFunc& decompressor,
                                            std::vector<std::string>* nameList, bool overwrite,
                                            bool sleep, std::stop_token stop) {
    Print("Unpack:upkfilepath={0},outputpath={1},deCompressFunc={2}", packagePath, outputFolder,
          decompressor ? "LZ4" : "null");
    // Both buffers outlive the callback and are reused for every entry, which avoids an allocation
    // per file.
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> stored;
    return UnpackEntries(
        packagePath, outputFolder, progress, nameList, overwrite, sleep, std::move(stop), "Unpack",
        [&](std::FILE* package, const UpkEntry& entry, const std::string& output, bool compressed,
            UnpackResult& result) -> std::optional<std::string> {
            // A compressed package opened without a decompressor has its entries written out still
            // compressed.
            if (!decompressor || !compressed)
                return WriteStored(package, entry, output, stored);
            const auto size = static_cast<std::size_t>(entry.uncompressedLength);
            // One buffer for the whole package; it is replaced only by a larger one.
            if (buffer.empty())
                buffer = std::vector<std::uint8_t>(kBufferBytes);
            // A new vector is made instead of resizing, which would copy old contents that are no
            // longer needed. The headroom lets a slightly larger entry later on use the same
            // buffer.
            if (buffer.size() < size)
                buffer = std::vector<std::uint8_t>(size + kBufferHeadroom);
            result.bufferBytes = buffer.size();
            stored.resize(static_cast<std::size_t>(entry.storedLength));
            if (!ReadAt(package, entry.storedOffset, stored.data(), stored.size()))
                return "cannot read entry " + entry.name;
            // The decompressor is given the exact length expected, while the span may be longer
            // and still hold bytes of an earlier entry beyond it.
            const std::int32_t decoded =
                decompressor(stored, entry.uncompressedLength, std::span(buffer));
            // This catches both the negative answer of a failed decode and a block that ends
            // early. It comes before the target is opened, so a bad entry doesn't replace an
            // existing file.
            if (decoded != entry.uncompressedLength)
                return "entry " + entry.name + " decodes to " + std::to_string(decoded) + " of " +
                       std::to_string(entry.uncompressedLength) + " bytes";
            AtomicFile target(output);
            // Synced before the rename: a file under its own name is whole on the disk.
            if (target.Open() && target.Append(std::span(buffer.data(), size)) &&
                target.Commit(true))
                return std::nullopt;
            return "cannot write " + output + ": " + target.error();
        });
}

PackFolder::UnpackResult PackFolder::Unpack2(const std::string& packagePath,
                                             const std::string& outputFolder,
                                             const ProgressFunc& progress,
                                             const FileDecompressFunc& decompressor,
                                             std::vector<std::string>* nameList, bool overwrite,
                                             std::stop_token stop) {
    // Unlike Unpack, this form decodes straight into a file and needs no buffer for the decoded
    // bytes; only the stored bytes of one entry are held in memory.
    Print("Unpack2:upkfilepath={0},outputpath={1},deCompressFunc={2}", packagePath, outputFolder,
          decompressor ? "file" : "null");
    std::vector<std::uint8_t> stored;
    return UnpackEntries(
        packagePath, outputFolder, progress, nameList, overwrite, false, std::move(stop), "Unpack2",
        [&](std::FILE* package, const UpkEntry& entry, const std::string& output, bool compressed,
            UnpackResult&) -> std::optional<std::string> {
            if (entry.uncompressedLength > static_cast<std::int64_t>(kBufferBytes))
                Print("Unpack2 max file={0},extra size={1}", entry.name, entry.uncompressedLength);
            if (!decompressor || !compressed)
                return WriteStored(package, entry, output, stored);
            stored.resize(static_cast<std::size_t>(entry.storedLength));
            if (!ReadAt(package, entry.storedOffset, stored.data(), stored.size()))
                return "cannot read entry " + entry.name;
            // The decompressor makes the output file itself, so whether that file appears whole
            // and synced under its name rests on the function passed in.
            if (!decompressor(stored, output))
                return "entry " + entry.name + " does not decode into " + output;
            return std::nullopt;
        });
}

// Matches LZMAFileCompressor: each entry holds a complete lzma file with its own header, from
// which the decoder takes the length.
PackFolder::FileDecompressFunc PackFolder::LZMAFileDecompressor() {
    return [](std::span<const std::uint8_t> stored, const std::string& output) {
        return LZMAHelper::DeCompress(stored, output);
    };
}

PackFolder::FileCompressFunc PackFolder::LZMAFileCompressor() {
    // The single-path overload answers the compressed bytes, or none on failure, which PackEntries
    // reports as a file it cannot read or compress.
    return [](const std::string& path) { return LZMAHelper::Compress(path); };
}

PackFolder::UnpackResult PackFolder::UnpackRAR(const std::string& packagePath,
                                               const std::string& outputFolder,
                                               const ProgressFunc& progress,
                                               std::vector<std::string>* nameList, bool overwrite,
                                               std::int32_t sleepMs) {
    Print("UnpackRAR:upkfilepath={0},outputpath={1}", packagePath, outputFolder);
    std::string package = packagePath;
    std::string output = outputFolder;
    // Works on copies, so the log line above shows the paths as they were given.
    std::replace(package.begin(), package.end(), '\\', '/');
    std::replace(output.begin(), output.end(), '\\', '/');
    RarCompress rar;
    UnpackResult result;
    // The callback refers to the caller's progress function, which may be empty and is therefore
    // tested at each report.
    result.ok = rar.DeCompress(
        package, output,
        [&progress](std::int32_t done, std::int32_t total) {
            if (progress)
                progress(done, total);
        },
        sleepMs, overwrite, nameList);
    // Only the success flag and the error text are set here; the entry and byte counts keep their
    // initial values, unlike in the other two unpack forms.
    if (!result.ok)
        result.error = "cannot extract " + package;
    return result;
}

void PackFolder::PackRAR(const std::string& folderPath, const std::string& packagePath,
                         const std::vector<std::string>* excludes) {
    std::error_code ec;
    // A missing folder, or one with no files left after the excludes, returns without a message.
    // In every other case the warning below is all that happens, and no package is written.
    if (!fs::is_directory(folderPath, ec) ||
        ListFiles(folderPath, excludes && !excludes->empty() ? excludes : nullptr, packagePath)
            .empty())
        return;
    // The RAR archiver is a Windows build-machine program found through the registry; this
    // platform has neither.
    Logger::LogWarning("Can not compress. WinRar not found!");
}
