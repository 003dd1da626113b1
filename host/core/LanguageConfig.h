#pragma once
// The start-up texts that must exist before any bundle is loaded, for each language: an
// asset assigned to the settings component, which picks the record of the edition's
// language and serves its texts by id.

#include <string>
#include <vector>

#include "host/core/PlatformData.h"

struct LanguageData {
    LanguageId id = LanguageId::NeedUpdate;
    std::string value;
};

struct LanguageConfig {
    Language language = Language::ZH_CN;
    std::vector<LanguageData> datas;
    std::vector<std::string> fonts;
};

struct LanguageConfigs {
    std::vector<LanguageConfig> tpls;
};
