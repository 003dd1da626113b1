#pragma once
// The build-side writer of the disguised bundle form of cipher-variant editions: moves every
// bundle of a folder to a random name in a random folder, puts a size header with random
// filler in front of it, masks its bytes with the edition key, and writes the lists the
// player needs to find the bundles again. The bundle key record (names, fillers and the key
// in clear) goes only to a file outside the shipped folder, and lets a later run reuse the
// same names and key. The folder is rebuilt aside and swapped in whole, so a failure leaves
// the sources as they were. Random values come from the system's CSPRNG.

#include "delivery/KeyValueList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IOSBundleToXXTea {
public:
    struct BundleKeyInfo {
        std::string oldKey;   // source path under the folder, with the bundle extension
        std::string newKey;   // random folder and new name
        std::string newName;  // random text and the bundle extension
        std::int32_t changeSizeHeadNum = 0;  // filler length N
        std::string randStr;                 // filler text
    };
    struct BundleKeyInfos {
        std::string key;
        std::vector<BundleKeyInfo> infos;
    };

    static constexpr std::int32_t nameCount = 5;
    static constexpr std::int32_t keyCount = 7;
    static constexpr std::int32_t headSizeNum = 4;
    static constexpr const char* markStr = "###";

    // Processes the folder with the three switches of AssetConst; with an earlier record
    // text its names, fillers and key are reused. The new record is written (synced) to
    // recordOutPath, which must lie outside the folder, before the rebuilt folder replaces
    // the old one. False (logged) on any failure; the folder is then unchanged.
    static bool EncryptWithPath(const std::string& folder, const std::string& earlierRecord,
                                const std::string& recordOutPath);
    // The run's head word and the filler bounds 10^(headSizeNum-1) and 10^headSizeNum - 1.
    static void SetEncryptParam();
    static std::string SaveRandomXXTeaKey(std::int32_t count);
    static std::string GetEncryptName(const std::string& name);
    // A new key text of keyCount characters, set as AssetConst::XXTeaKeyStr.
    static void SetXXTeaKeyStr();
    // The reverse helper of an older form: each file's key is the first nameCount characters
    // of its name, its output name the last nameCount; refused names are skipped (logged).
    static bool DecryptWithPath(const std::string& folder);

    static std::optional<BundleKeyInfos> ParseRecord(const std::string& text);
    static std::string RecordText(const BundleKeyInfos& record);

    // Uniform random text over 0-9, A-Z, a-z.
    static std::string RandomText(std::int32_t count);
    // A uniform whole number in [low, high].
    static std::int32_t RandomInt(std::int32_t low, std::int32_t high);

    // The run's state, readable for tests.
    static std::string randNameStr;
    static std::string bundlePath;
    static std::int32_t randLow;
    static std::int32_t randHigh;
    static Core::KeyValueList IOSStreamingFileSizes;
    static Core::KeyValueList changeNameDic;
    static std::vector<std::string> fileDirectory;
    static Core::KeyValueList changeFileDic;
    static std::string tempBuildPatch;
    static std::vector<std::uint8_t> keyByte;
    static bool isBuildWithOldKey;
    static std::optional<BundleKeyInfos> bundleInfos;
    static std::optional<BundleKeyInfos> oldBundleInfos;
};
