/*
 * Rebuilds a folder of bundles in masked, renamed or padded form, as three AssetConst switches
 * choose, and separately decrypts files whose names carry their key. EncryptWithPath fills the
 * static fields with the key, random folder names and size list; ProcessFolder then walks the tree
 * and ProcessFile writes each result into a sibling temp folder. The lists and the record follow,
 * and last the temp folder replaces the original. The helpers share those statics, so runs must
 * not overlap and ProcessFile depends on EncryptWithPath's setup. An earlier record makes a run
 * repeat its key, names and filler.
 */
#include "delivery/IOSBundleToXXTea.h"

#include "assets/AssetConst.h"
#include "delivery/AtomicFile.h"
#include "delivery/DeliveryConst.h"
#include "delivery/XXTea.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"
#include "host/core/PathJoin.h"

#include <sys/random.h>
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

std::string IOSBundleToXXTea::randNameStr;
std::string IOSBundleToXXTea::bundlePath;
std::int32_t IOSBundleToXXTea::randLow = 100;
std::int32_t IOSBundleToXXTea::randHigh = 999;
Core::KeyValueList IOSBundleToXXTea::IOSStreamingFileSizes;
Core::KeyValueList IOSBundleToXXTea::changeNameDic;
std::vector<std::string> IOSBundleToXXTea::fileDirectory;
Core::KeyValueList IOSBundleToXXTea::changeFileDic;
std::string IOSBundleToXXTea::tempBuildPatch;
std::vector<std::uint8_t> IOSBundleToXXTea::keyByte;
bool IOSBundleToXXTea::isBuildWithOldKey = false;
// The earlier record whose choices are being repeated; empty on a fresh run, which makes FindInfo
// return null.
std::optional<IOSBundleToXXTea::BundleKeyInfos> IOSBundleToXXTea::bundleInfos;
// Despite its name, this is the record the current run builds up, one entry per bundle, and writes
// out near the end.
std::optional<IOSBundleToXXTea::BundleKeyInfos> IOSBundleToXXTea::oldBundleInfos;

namespace {

// Letters and digits only, so random names contain neither a slash nor a separator of the list
// texts, which have no escaping.
constexpr std::string_view kAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// The list files the tool writes at the folder's top; a second run does not treat them as
// bundles.
constexpr std::string_view kListFiles[] = {"streamingFiles.txt", "fileMapping.txt",
                                           "fileDeMapping.txt", "bundleInfos.txt"};

std::uint32_t RandomWord() {
    std::uint32_t word = 0;
    auto* out = reinterpret_cast<char*>(&word);
    std::size_t got = 0;
    // getrandom may return fewer bytes than asked for or be interrupted by a signal, so the loop
    // goes on until the whole word is filled.
    while (got < sizeof word) {
        ssize_t n = ::getrandom(out + got, sizeof word - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("getrandom failed");
        }
        got += static_cast<std::size_t>(n);
    }
    return word;
}

// A uniform number below bound, by rejection of the biased top of the word range.
std::uint32_t RandomBelow(std::uint32_t bound) {
    // The limit is a multiple of bound, so each remainder is equally likely. For bound 62 it is
    // 4294967292, and the four words from there up are drawn again. The bound must not be zero.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    std::uint32_t word;
    do
        word = RandomWord();
    while (word >= limit);
    return word % bound;
}

std::string Slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string WithoutBundleExtension(const std::string& path) {
    const std::string_view ext = AssetConst::BUNDLE_EXTENSION;
    return path.ends_with(ext) ? path.substr(0, path.size() - ext.size()) : path;
}

bool WriteFileAtomically(const std::string& path, const std::string& head,
                         std::span<const std::uint8_t> bytes) {
    Core::AtomicFile file(path);
    // The head goes in front of the bytes, and the chain stops at the first step that fails. Text
    // files pass their content as the head with no bytes.
    bool ok = file.Open() &&
              file.Append({reinterpret_cast<const std::uint8_t*>(head.data()), head.size()}) &&
              file.Append(bytes) && file.Commit(true);
    if (!ok)
        Logger::LogError("IOSBundleToXXTea,cannot write {0}: {1}", path, file.error());
    return ok;
}

const IOSBundleToXXTea::BundleKeyInfo* FindInfo(const std::string& source) {
    if (!IOSBundleToXXTea::bundleInfos)
        return nullptr;
    // Matches the source path exactly as ProcessFile forms it, relative and with forward slashes.
    // The pointer leads into bundleInfos and stays good until ForgetRun.
    for (const auto& info : IOSBundleToXXTea::bundleInfos->infos)
        if (info.oldKey == source)
            return &info;
    return nullptr;
}

bool IsListFile(const fs::path& relative) {
    // A file of the same name deeper in the tree counts as a bundle. Skipped list files are not
    // copied to the rebuilt folder, which receives only the lists that the run writes itself.
    if (relative.has_parent_path())
        return false;
    return std::find(std::begin(kListFiles), std::end(kListFiles), relative.string()) !=
           std::end(kListFiles);
}

// Rewrites one bundle file into the output folder.
bool ProcessFile(const fs::path& file) {
    auto bytes = Core::FileTool::ReadBytesFromFile(file.string());
    if (!bytes) {
        Logger::LogError("IOSBundleToXXTea,cannot read {0}", file.string());
        return false;
    }
    // This relative path identifies the bundle throughout: in the earlier record, the size list,
    // the mapping and the new record.
    const std::string source = Slashed(fs::relative(file, IOSBundleToXXTea::bundlePath).string());
    const IOSBundleToXXTea::BundleKeyInfo* old = FindInfo(source);
    IOSBundleToXXTea::BundleKeyInfo info;
    info.oldKey = source;
    std::string newPath = source;  // renaming off: the same place in the rebuilt folder
    if (AssetConst::IOS_Assets_ChangeName()) {
        info.newName = old ? old->newName
                           : IOSBundleToXXTea::GetEncryptName(source) +
                                 std::string(AssetConst::BUNDLE_EXTENSION);
        const std::string* size = IOSBundleToXXTea::IOSStreamingFileSizes.Find(source);
        // Copied before the list is replaced below, because size points into that list. A bundle
        // the list does not mention gets "0".
        std::string sizeValue = size ? *size : "0";
        if (size) {
            // Moves the size from the old path to the new one by rebuilding the list without the
            // old entry. For example, "a/b:120" leaves and "Xk3f9Q/pT7w2L:120" is added at the
            // end, while entries for other paths keep their order.
            Core::KeyValueList rest;
            for (const auto& [key, value] : IOSBundleToXXTea::IOSStreamingFileSizes.Entries())
                if (key != source)
                    rest.Add(key, value);
            IOSBundleToXXTea::IOSStreamingFileSizes = std::move(rest);
        }
        if (old) {
            newPath = old->newKey;
        } else {
            // On a clash only the folder is drawn again; the file name chosen above stays.
            do
                newPath = IOSBundleToXXTea::fileDirectory[RandomBelow(
                              static_cast<std::uint32_t>(IOSBundleToXXTea::fileDirectory.size()))] +
                          info.newName;
            while (IOSBundleToXXTea::changeFileDic.Contains(newPath));
        }
        Logger::Log("newKey:{0}", newPath);
        // The loop above picks a path not yet taken, so this can fail only for a path reused from
        // the earlier record.
        if (!IOSBundleToXXTea::changeFileDic.Add(newPath, source)) {
            Logger::LogError("IOSBundleToXXTea,two bundles map to {0}", newPath);
            return false;
        }
        IOSBundleToXXTea::IOSStreamingFileSizes.Add(newPath, sizeValue);
    }
    info.newKey = newPath;
    // newPath may come from the earlier record's text, so it can be refused here even though
    // freshly drawn names are plain.
    auto output = Core::PathJoin::UnderRoot(IOSBundleToXXTea::tempBuildPatch, Slashed(newPath));
    if (!output) {
        Logger::LogError("IOSBundleToXXTea,refused output name {0}", newPath);
        return false;
    }
    Logger::Log("newPath{0}", *output);
    // The content is masked before the head is made, so the digits and filler in front stay
    // unmasked.
    if (AssetConst::IOS_Assets_UseXXtea() &&
        !XXTea::XorInPlace(*bytes, IOSBundleToXXTea::keyByte)) {
        Logger::LogError("IOSBundleToXXTea,no key to mask {0}", source);
        return false;
    }
    std::string head;
    if (AssetConst::IOS_Assets_ChangeSize()) {
        // The number is the filler's length in characters, and both are reused from the earlier
        // record when it lists the bundle.
        info.changeSizeHeadNum = old ? old->changeSizeHeadNum
                                     : IOSBundleToXXTea::RandomInt(IOSBundleToXXTea::randLow,
                                                                   IOSBundleToXXTea::randHigh);
        info.randStr = old ? old->randStr : IOSBundleToXXTea::RandomText(info.changeSizeHeadNum);
        // The number is written without a separator, so its width has to be fixed at four digits.
        // The filler must also be exactly as long as the number says, which matters for values
        // taken from a record.
        if (info.changeSizeHeadNum < 1000 || info.changeSizeHeadNum > 9999 ||
            static_cast<std::int32_t>(info.randStr.size()) != info.changeSizeHeadNum) {
            Logger::LogError("IOSBundleToXXTea,record filler of {0} is not four digits long",
                             source);
            return false;
        }
        // With the number 1234 the head is "1234" plus 1234 filler characters, so the bundle's
        // bytes start at offset 1238.
        head = std::to_string(info.changeSizeHeadNum) + info.randStr;
    }
    // Entered before the file is written, which does no harm because a failed write ends the run
    // and the record is then not saved.
    IOSBundleToXXTea::oldBundleInfos->infos.push_back(info);
    return WriteFileAtomically(*output, head, *bytes);
}

bool ProcessFolder(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        entries.push_back(entry);
    if (ec)
        return false;
    // Directory order is unspecified, so sorting keeps the order of the lists and the record the
    // same for the same tree.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        // Tested before is_directory, which follows links; a link ends the run instead of being
        // followed or skipped.
        if (entry.is_symlink(ec)) {
            Logger::LogError("IOSBundleToXXTea,links are not bundles: {0}", entry.path().string());
            return false;
        }
        if (entry.is_directory(ec)) {
            if (!ProcessFolder(entry.path()))
                return false;
        } else if (!IsListFile(fs::relative(entry.path(), IOSBundleToXXTea::bundlePath))) {
            if (!ProcessFile(entry.path()))
                return false;
        }
    }
    return true;
}

// Drops the key and both records on the returns that come after they were set. The folder names,
// mapping and size list stay until the next run resets them.
void ForgetRun() {
    IOSBundleToXXTea::bundleInfos.reset();
    IOSBundleToXXTea::oldBundleInfos.reset();
    IOSBundleToXXTea::isBuildWithOldKey = false;
    IOSBundleToXXTea::keyByte.clear();
}

bool Inside(const fs::path& path, const fs::path& folder) {
    auto p = fs::weakly_canonical(path);
    auto f = fs::weakly_canonical(folder);
    // Compares whole path components: with folder /a/b, /a/b/c.txt is inside and /a/bc.txt is not.
    // The folder itself counts as inside.
    auto [a, b] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    return a == f.end();
}

}  // namespace

std::string IOSBundleToXXTea::RandomText(std::int32_t count) {
    std::string text;
    for (std::int32_t i = 0; i < count; ++i)
        text += kAlphabet[RandomBelow(static_cast<std::uint32_t>(kAlphabet.size()))];
    return text;
}

std::int32_t IOSBundleToXXTea::RandomInt(std::int32_t low, std::int32_t high) {
    // Both ends are included: 6 and 11 give a bound of 6, so 0 to 5 is added to 6. The high end
    // must not be below the low one.
    return low + static_cast<std::int32_t>(RandomBelow(static_cast<std::uint32_t>(high - low + 1)));
}

void IOSBundleToXXTea::SetEncryptParam() {
    randNameStr = RandomText(nameCount);
    // With headSizeNum at 4 the loop takes randLow from 1 to 1000 and randHigh becomes 9999, the
    // range that ProcessFile accepts. The starting values of 100 and 999 would be refused there,
    // so this has to run before any file is processed.
    randLow = 1;
    for (int i = 1; i < headSizeNum; ++i)
        randLow *= 10;
    randHigh = randLow * 10 - 1;
}

std::string IOSBundleToXXTea::SaveRandomXXTeaKey(std::int32_t count) {
    return RandomText(count);
}

// The argument is ignored: the name is 6 to 11 random characters, so it cannot be worked out again
// from the path and has to be kept in the record.
std::string IOSBundleToXXTea::GetEncryptName(const std::string&) {
    return RandomText(RandomInt(6, 11));
}

void IOSBundleToXXTea::SetXXTeaKeyStr() {
    // Sets a new random key in AssetConst, where EncryptWithPath picks it up when it is given no
    // earlier record.
    AssetConst::SetXXTeaKeyStr(SaveRandomXXTeaKey(keyCount));
}

std::optional<IOSBundleToXXTea::BundleKeyInfos> IOSBundleToXXTea::ParseRecord(
    const std::string& text) {
    // at throws on a missing member and get on a wrong type, so one bad entry rejects the whole
    // record rather than leaving a partial one.
    try {
        auto json = nlohmann::json::parse(text);
        BundleKeyInfos record;
        record.key = json.at("key").get<std::string>();
        for (const auto& item : json.at("infos")) {
            BundleKeyInfo info;
            info.oldKey = item.at("oldKey").get<std::string>();
            info.newKey = item.at("newKey").get<std::string>();
            info.newName = item.at("newName").get<std::string>();
            info.changeSizeHeadNum = item.at("changeSizeHeadNum").get<std::int32_t>();
            info.randStr = item.at("randStr").get<std::string>();
            record.infos.push_back(std::move(info));
        }
        return record;
    } catch (const std::exception& e) {
        Logger::LogError("IOSBundleToXXTea,unreadable bundle key record: {0}", e.what());
        return std::nullopt;
    }
}

std::string IOSBundleToXXTea::RecordText(const BundleKeyInfos& record) {
    // The member names must match those ParseRecord reads, because this text is what a later run
    // receives as its earlier record.
    nlohmann::json infos = nlohmann::json::array();
    for (const auto& info : record.infos)
        infos.push_back({{"oldKey", info.oldKey},
                         {"newKey", info.newKey},
                         {"newName", info.newName},
                         {"changeSizeHeadNum", info.changeSizeHeadNum},
                         {"randStr", info.randStr}});
    return nlohmann::json{{"key", record.key}, {"infos", infos}}.dump(1);
}

bool IOSBundleToXXTea::EncryptWithPath(const std::string& folder, const std::string& earlierRecord,
                                       const std::string& recordOutPath) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        Logger::LogError("IOSBundleToXXTea,no folder {0}", folder);
        return false;
    }
    // The source folder is moved aside and deleted at the end of a successful run, and a record
    // inside it would go with it.
    if (recordOutPath.empty() || Inside(recordOutPath, folder)) {
        Logger::LogError("IOSBundleToXXTea,the bundle key record must be written outside {0}",
                         folder);
        return false;
    }
    oldBundleInfos = BundleKeyInfos{};
    isBuildWithOldKey = !earlierRecord.empty();
    if (isBuildWithOldKey) {
        // Bundles listed in this record keep their names and filler; bundles it does not list get
        // fresh random ones.
        bundleInfos = ParseRecord(earlierRecord);
        if (!bundleInfos || bundleInfos->key.empty()) {
            Logger::LogError("IOSBundleToXXTea,the earlier record holds no key");
            ForgetRun();
            return false;
        }
    }
    fileDirectory.clear();
    changeFileDic = {};
    std::string base = folder;
    // Without trailing slashes, "x/res/" gives the siblings "x/resTemp" and "x/res.old" instead of
    // names inside the folder. The length test keeps a lone "/".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    bundlePath = base;
    tempBuildPatch = base + "Temp";
    auto listText = Core::FileTool::ReadAllText(base + "/streamingFiles.txt");
    auto list = DeliveryConst::VerToDic(listText ? std::optional<std::string_view>(*listText)
                                                 : std::nullopt);
    // A missing or unreadable list counts as empty and does not stop the run.
    IOSStreamingFileSizes = list ? std::move(*list) : Core::KeyValueList{};

    auto onOff = [](bool on) { return on ? "True" : "False"; };
    Logger::Log("IOS_Assets_ChangeSize={0};IOS_Assets_ChangeName={1};IOS_Assets_UseXXtea{2}",
                onOff(AssetConst::IOS_Assets_ChangeSize()),
                onOff(AssetConst::IOS_Assets_ChangeName()),
                onOff(AssetConst::IOS_Assets_UseXXtea()));
    const bool anySwitch = AssetConst::IOS_Assets_ChangeSize() ||
                           AssetConst::IOS_Assets_ChangeName() || AssetConst::IOS_Assets_UseXXtea();
    // With all switches off this is a success that leaves the folder as it is and writes no
    // record.
    if (!anySwitch) {
        ForgetRun();
        return true;
    }
    Logger::Log("StartEncrypt:BundlePath={0}", base);
    SetEncryptParam();
    std::string key = isBuildWithOldKey ? bundleInfos->key : AssetConst::XXTeaKeyStr();
    // Needed even when masking is off, because the record stores the key and a later run refuses a
    // record without one.
    if (key.empty()) {
        Logger::LogError("IOSBundleToXXTea,no edition key");
        ForgetRun();
        return false;
    }
    oldBundleInfos->key = key;
    keyByte.assign(key.begin(), key.end());
    // Each subfolder, at any depth, adds one random name. Renamed bundles go into these
    // single-level folders, so three nested subfolders become three siblings unless a name
    // repeats.
    for (auto it = fs::recursive_directory_iterator(base, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_directory(ec))
            continue;
        std::string name = RandomText(RandomInt(6, 14)) + "/";
        if (std::find(fileDirectory.begin(), fileDirectory.end(), name) == fileDirectory.end())
            fileDirectory.push_back(name);
    }
    // A flat folder still needs one random folder to move its bundles into.
    if (fileDirectory.empty())
        fileDirectory.push_back(RandomText(RandomInt(6, 14)) + "/");

    // Clears what an interrupted run may have left, which would otherwise end up in the rebuilt
    // folder.
    fs::remove_all(tempBuildPatch, ec);
    bool ok = ProcessFolder(base);
    if (ok) {
        auto write = [&](std::string_view name, const std::string& text) {
            return WriteFileAtomically(tempBuildPatch + "/" + std::string(name), text, {});
        };
        if (AssetConst::IOS_Assets_ChangeName()) {
            // The reverse of changeFileDic: it leads from the source path without its bundle
            // extension to the new path, while fileMapping.txt leads from the new path to the full
            // source path.
            Core::KeyValueList deMapping;
            for (const auto& [newPath, source] : changeFileDic.Entries())
                deMapping.Add(WithoutBundleExtension(source), newPath);
            // The text opens with the bare randNameStr, an entry without ':', for which VerToDic
            // answers none, so a reader has to take it off first.
            ok = write("streamingFiles.txt",
                       randNameStr + "," + DeliveryConst::DicToVer(IOSStreamingFileSizes)) &&
                 write("fileMapping.txt", DeliveryConst::DicToVer(changeFileDic)) &&
                 write("fileDeMapping.txt", DeliveryConst::DicToVer(deMapping));
        } else {
            ok = write("streamingFiles.txt", DeliveryConst::DicToVer(IOSStreamingFileSizes));
        }
    }
    // The record first, so names and key are never lost once the sources are gone.
    ok = ok && WriteFileAtomically(recordOutPath, RecordText(*oldBundleInfos), {});
    if (ok) {
        const std::string aside = base + ".old";
        // A leftover .old folder with files in it would make the rename below fail.
        fs::remove_all(aside, ec);
        // The original is moved aside, not deleted, so it still exists if moving the rebuilt
        // folder into place fails.
        fs::rename(base, aside, ec);
        if (!ec)
            fs::rename(tempBuildPatch, base, ec);
        if (ec) {
            Logger::LogError("IOSBundleToXXTea,cannot swap in the rebuilt folder: {0}",
                             ec.message());
            // If base is gone, the first rename worked and the second did not, so the original is
            // put back. The message is logged before this because the rename overwrites ec.
            if (!fs::exists(base))
                fs::rename(aside, base, ec);
            ok = false;
        } else {
            fs::remove_all(aside, ec);
            Logger::Log("EncryptEnd!!!");
        }
    }
    // A failed run leaves no half-built temp folder; after success that folder has already become
    // base.
    if (!ok)
        fs::remove_all(tempBuildPatch, ec);
    ForgetRun();
    return ok;
}

bool IOSBundleToXXTea::DecryptWithPath(const std::string& folder) {
    std::error_code ec;
    std::vector<fs::path> files;
    // Paths are collected before any work, because the loop below adds and removes files in the
    // same folders. Links are skipped, since is_regular_file would follow them.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec))
            files.push_back(it->path());
    if (ec)
        return false;
    std::sort(files.begin(), files.end());
    // A bad file turns the result false but does not stop the others. Files are replaced in place,
    // so those already decrypted stay so.
    bool ok = true;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        if (static_cast<std::int32_t>(name.size()) < nameCount) {
            Logger::LogError("IOSBundleToXXTea.DecryptWithPath,name too short: {0}", file.string());
            ok = false;
            continue;
        }
        // The first nameCount characters of the file name are the key and the last nameCount are
        // the output name. If nameCount were 4, "abcd_wxyz" would be decrypted with "abcd" into
        // "wxyz".
        const std::string keyText = name.substr(0, nameCount);
        const std::string outputName = name.substr(name.size() - nameCount);
        auto bytes = Core::FileTool::ReadBytesFromFile(file.string());
        auto decrypted =
            bytes ? XXTea::Decrypt(*bytes,
                                   std::span(reinterpret_cast<const std::uint8_t*>(keyText.data()),
                                             keyText.size()))
                  : std::nullopt;
        auto output = Core::PathJoin::UnderRoot(file.parent_path().string(), outputName);
        if (!decrypted || !output || !WriteFileAtomically(*output, {}, *decrypted)) {
            Logger::LogError("IOSBundleToXXTea.DecryptWithPath,cannot decrypt {0}", file.string());
            ok = false;
            continue;
        }
        // The input goes only after its output has been written. A name exactly nameCount long is
        // its own output name, so removing it would delete the result.
        if (*output != file.string())
            fs::remove(file, ec);
    }
    return ok;
}
