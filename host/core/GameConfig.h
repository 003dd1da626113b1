#pragma once
// The settings component of the first scene. Its fields are set in the scene; platformTag
// is the edition key. When it wakes it selects the edition's record, sets the log level,
// pushes the edition's URLs and the asset switches into content delivery and asset
// loading, and builds the start-up texts of the edition's language. It wakes before the
// host component and the report component, which read the edition record as they wake.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "host/core/LanguageConfig.h"
#include "host/core/Logger.h"
#include "host/core/PlatformData.h"

class GameConfig : public engine::MonoBehaviour {
public:
    static GameConfig* instance();

    // Fields, set in the scene.
    bool debugFlg = false;
    bool useLocalAssets = false;
    bool uasAppSplit = true;
    bool useChangeSize = true;
    bool useChangeName = true;
    bool useXXtea = true;
    bool isMaJiaBao = false;
    engine::Vector2 uiSize;
    int frameRate = 30;
    int csVersion = 1;
    float cameraLensRotation = -45.0f;
    float cameraAngle = 39.0f;
    float cameraOffsetY = 0.64f;
    float cameraDistance = 12.0f;
    int maxPlayerCount = 30;
    bool useLight = false;
    Logger::LogLevel logLevel = Logger::LogLevel::DEBUG;
    bool useLog = true;
    bool useSdkToken = false;
    bool autoLogin = false;
    bool printUseAssets = false;
    LanguageConfigs languageConfig;
    PlatformDataEnum platformTag = PlatformDataEnum::Orvik_Local;
    int platformTagValue = 0;

    // The fields scene data sets (and scripts see), in one list: field(name, member) each.
    template <class Field>
    static void DeclareFields(Field&& field) {
        field("debugFlg", &GameConfig::debugFlg);
        field("useLocalAssets", &GameConfig::useLocalAssets);
        field("uasAppSplit", &GameConfig::uasAppSplit);
        field("useChangeSize", &GameConfig::useChangeSize);
        field("useChangeName", &GameConfig::useChangeName);
        field("useXXtea", &GameConfig::useXXtea);
        field("isMaJiaBao", &GameConfig::isMaJiaBao);
        field("uiSize", &GameConfig::uiSize);
        field("frameRate", &GameConfig::frameRate);
        field("csVersion", &GameConfig::csVersion);
        field("cameraLensRotation", &GameConfig::cameraLensRotation);
        field("cameraAngle", &GameConfig::cameraAngle);
        field("cameraOffsetY", &GameConfig::cameraOffsetY);
        field("cameraDistance", &GameConfig::cameraDistance);
        field("maxPlayerCount", &GameConfig::maxPlayerCount);
        field("useLight", &GameConfig::useLight);
        field("logLevel", &GameConfig::logLevel);
        field("useLog", &GameConfig::useLog);
        field("useSdkToken", &GameConfig::useSdkToken);
        field("autoLogin", &GameConfig::autoLogin);
        field("printUseAssets", &GameConfig::printUseAssets);
        field("languageConfig", &GameConfig::languageConfig);
        field("platformTag", &GameConfig::platformTag);
    }

    // The variant bundle key and the report secret come from the edition's settings file,
    // not from the scene; neither is logged or visible to scripts.
    std::string xxTeaKeyStr;
    static const std::string& clientSecret();

    // The edition record whose id is platformTag, looked up at first use; none when the
    // table has no row for the key (the start is then refused). Setting it replaces it for
    // every later reader.
    const PlatformData* platformData();
    void SetPlatformData(const PlatformData& data);
    // A publisher host ("http://127.0.0.1:PORT/") that replaces the edition record's host, and
    // the same prefix of its package and version-record URLs, when the record is looked up;
    // empty: the record as built. For developer editions whose publisher runs on a port chosen
    // at run time. Set before the first scene loads.
    static inline std::string publisherHostOverride;
    // An edition key that replaces the scene's platformTag when the component wakes (a
    // developer run of another edition on the same content); none: the scene's. Set before
    // the first scene loads.
    static inline std::optional<PlatformDataEnum> platformTagOverride;

    std::string host();
    std::string webUrl();
    PlatformId platformId();
    bool useSdk();
    std::string loginUrl();       // host + "user/login"
    std::string serverlistUrl();  // host + "server/server_list"
    std::string strPlatformId();  // "Orvik", "QX" or "QX_and"
    const std::string& cachePath() const { return _cachePath; }
    const std::string& localAssetsPath() const { return _localAssetsPath; }
    static bool PreloadAppSplit();
    static bool UseVoice();

    // The start-up text of the id; empty when the id has none.
    std::string GetLanguageById(LanguageId id) const;
    // The font names of the language record; none without a record.
    const std::vector<std::string>* GetFonts() const;
    void SetLogLevel(Logger::LogLevel level);

    // The language record of the edition and its start-up texts (scripts read them as
    // _curConfig and _languageDic).
    const std::optional<LanguageConfig>& curConfig() const { return _curConfig; }
    const std::map<LanguageId, std::string>& languageDic() const { return _languageDic; }

    // False when the edition key has no row: nothing may start.
    bool startAllowed() const { return startAllowed_; }

    ~GameConfig() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ApplySettings();
    static std::string LocalAssetsUrl();

    std::optional<LanguageConfig> _curConfig;
    std::map<LanguageId, std::string> _languageDic;
    std::string _cachePath;
    std::string _localAssetsPath;
    std::optional<PlatformData> _platformData;
    bool isInstance_ = false;
    bool startAllowed_ = true;
};
