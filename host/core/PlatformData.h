#pragma once
// One edition record of the edition table, and the enumerations it uses. Every field is
// visible to scripts; the fields marked "build configuration" are read by the build
// tools, not by the player.

#include <string>
#include <string_view>

// The edition's platform kind; the member name is the reports' platform tag.
enum class PlatformId { Orvik = 0, QX = 4, QX_and = 8 };

enum class VersionType { developer = 0, release = 1 };

enum class Language { ZH_CN = 1, KR = 2, VN = 3, ZH_TW = 4 };

// The edition key: one member per row of PlatformDataAll.
enum class PlatformDataEnum {
    Orvik_Local = 0,
    Orvik_Lan = 1,
    Orvik_Test = 2,
    Orvik_Staging = 3,
    Orvik_Review = 4,
    QXAnd_Dev = 5,
    QXIos_Dev = 13,
    QXAnd_Release01 = 14,
    QXAnd_Release02 = 15,
    QXAnd_Release03 = 16,
    QXAnd_Release04 = 17,
    QXAnd_Release05 = 18,
    QXAnd_Release06 = 19,
    QXAnd_Release07 = 20,
    QXAnd_Release08 = 21,
    QXAnd_Release09 = 22,
    QXAnd_Release10 = 23,
    QXAnd_Release11 = 24,
    QXAnd_Release12 = 25,
    QXAnd_Release13 = 26,
    QXIos_Release01 = 27,
    QXIos_Release02 = 28,
};

// The keys of the start-up texts.
enum class LanguageId {
    NeedUpdate = 1,
    AskUpdate = 2,
    Notice = 3,
    SuggestDownload = 4,
    Reconnet = 5,
    OldVersionNeedUpdate = 6,
    CheckUpdate = 7,
    CheckDownload = 8,
    CheckRealease = 9,
    CheckApkRealeas = 10,
    LoadAssetToMembery = 11,
    UpdateFinish = 12,
    Error = 13,
    NotEnough = 14,
    LoadConfigFaild = 15,
    ExitGame = 16,
    ExitGameHint = 17,
    CheckApkRealeas1 = 18,
    CheckApkRealeas2 = 19,
    CheckApkRealeas3 = 20,
};

// Member names; a value that names no member gives empty text.
std::string_view NameOf(PlatformId id);
std::string_view NameOf(VersionType type);
std::string_view NameOf(Language language);
std::string_view NameOf(PlatformDataEnum key);
std::string_view NameOf(LanguageId id);

struct PlatformData {
    PlatformDataEnum id = PlatformDataEnum::Orvik_Local;
    PlatformId platformId = PlatformId::Orvik;
    VersionType versionType = VersionType::developer;
    Language language = Language::ZH_CN;
    std::string host;        // URL ending in "/": reports, deliver check, login and server list
    std::string webUrl;      // content delivery's package source
    std::string versionUrl;  // content delivery's remote version record source
    std::string errorLogUrl = "http://127.0.0.1/";         // build configuration
    int channelId = 0;                                     // the reports' channel id
    std::string productName = "Solvane";                   // build configuration
    std::string apkName = "solvane";                       // build configuration
    std::string bundleIdentifier = "com.example.solvane";  // build configuration
    std::string webUrlSuffix;                              // build configuration
    bool useSdk = false;
    bool preloadAppSplit = false;
    bool useVoice = true;
    std::string appFileName = "appFiles";            // build configuration
    std::string iconPath = "Assets/App/icon.png";    // build configuration
    std::string splashPath = "Assets/App/logo.jpg";  // build configuration
    std::string xcodeSign = "default";               // build configuration
    std::string pluginsPath;                         // build configuration

    // Moves the record to another publisher host: host becomes newHost, and webUrl and
    // versionUrl, where they start with the old host, keep their rest under the new one.
    void Rehost(const std::string& newHost);
};

// A text key and a text value; kept for the build tools, nothing reads it.
struct PlatformDataOther {
    std::string key;
    std::string value;
};
