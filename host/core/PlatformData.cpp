/*
 * Gives the enumerations of the edition table their text names and moves an edition record to
 * another host. Each NameOf overload picks by member, not by number, and returns a view of a
 * string literal, which stays valid for the whole run. None of the switches has a default: a
 * number cast to the enumeration that matches no member falls through to the empty text at the
 * end. Rehost is the only code here that changes a record.
 */
#include "host/core/PlatformData.h"

// The numbers have gaps (0, 4, 8), so a value such as 1 gives empty text. The reports use this
// name as their platform tag, so a changed literal changes the tag.
std::string_view NameOf(PlatformId id) {
    switch (id) {
        case PlatformId::Orvik:
            return "Orvik";
        case PlatformId::QX:
            return "QX";
        case PlatformId::QX_and:
            return "QX_and";
    }
    return "";
}

std::string_view NameOf(VersionType type) {
    switch (type) {
        case VersionType::developer:
            return "developer";
        case VersionType::release:
            return "release";
    }
    return "";
}

// Numbering starts at 1, so a zero-initialized Language has no name.
std::string_view NameOf(Language language) {
    switch (language) {
        case Language::ZH_CN:
            return "ZH_CN";
        case Language::KR:
            return "KR";
        case Language::VN:
            return "VN";
        case Language::ZH_TW:
            return "ZH_TW";
    }
    return "";
}

// Keys jump from 5 to 13, so 6 to 12 give empty text. A new edition key needs a case here as well
// as a row in the table.
std::string_view NameOf(PlatformDataEnum key) {
    switch (key) {
        case PlatformDataEnum::Orvik_Local:
            return "Orvik_Local";
        case PlatformDataEnum::Orvik_Lan:
            return "Orvik_Lan";
        case PlatformDataEnum::Orvik_Test:
            return "Orvik_Test";
        case PlatformDataEnum::Orvik_Staging:
            return "Orvik_Staging";
        case PlatformDataEnum::Orvik_Review:
            return "Orvik_Review";
        case PlatformDataEnum::QXAnd_Dev:
            return "QXAnd_Dev";
        case PlatformDataEnum::QXIos_Dev:
            return "QXIos_Dev";
        case PlatformDataEnum::QXAnd_Release01:
            return "QXAnd_Release01";
        case PlatformDataEnum::QXAnd_Release02:
            return "QXAnd_Release02";
        case PlatformDataEnum::QXAnd_Release03:
            return "QXAnd_Release03";
        case PlatformDataEnum::QXAnd_Release04:
            return "QXAnd_Release04";
        case PlatformDataEnum::QXAnd_Release05:
            return "QXAnd_Release05";
        case PlatformDataEnum::QXAnd_Release06:
            return "QXAnd_Release06";
        case PlatformDataEnum::QXAnd_Release07:
            return "QXAnd_Release07";
        case PlatformDataEnum::QXAnd_Release08:
            return "QXAnd_Release08";
        case PlatformDataEnum::QXAnd_Release09:
            return "QXAnd_Release09";
        case PlatformDataEnum::QXAnd_Release10:
            return "QXAnd_Release10";
        case PlatformDataEnum::QXAnd_Release11:
            return "QXAnd_Release11";
        case PlatformDataEnum::QXAnd_Release12:
            return "QXAnd_Release12";
        case PlatformDataEnum::QXAnd_Release13:
            return "QXAnd_Release13";
        case PlatformDataEnum::QXIos_Release01:
            return "QXIos_Release01";
        case PlatformDataEnum::QXIos_Release02:
            return "QXIos_Release02";
    }
    return "";
}

// The literals repeat the members' spelling letter for letter, "Reconnet" and "CheckRealease"
// included, so that text and member stay equal. Zero names no member.
std::string_view NameOf(LanguageId id) {
    switch (id) {
        case LanguageId::NeedUpdate:
            return "NeedUpdate";
        case LanguageId::AskUpdate:
            return "AskUpdate";
        case LanguageId::Notice:
            return "Notice";
        case LanguageId::SuggestDownload:
            return "SuggestDownload";
        case LanguageId::Reconnet:
            return "Reconnet";
        case LanguageId::OldVersionNeedUpdate:
            return "OldVersionNeedUpdate";
        case LanguageId::CheckUpdate:
            return "CheckUpdate";
        case LanguageId::CheckDownload:
            return "CheckDownload";
        case LanguageId::CheckRealease:
            return "CheckRealease";
        case LanguageId::CheckApkRealeas:
            return "CheckApkRealeas";
        case LanguageId::LoadAssetToMembery:
            return "LoadAssetToMembery";
        case LanguageId::UpdateFinish:
            return "UpdateFinish";
        case LanguageId::Error:
            return "Error";
        case LanguageId::NotEnough:
            return "NotEnough";
        case LanguageId::LoadConfigFaild:
            return "LoadConfigFaild";
        case LanguageId::ExitGame:
            return "ExitGame";
        case LanguageId::ExitGameHint:
            return "ExitGameHint";
        case LanguageId::CheckApkRealeas1:
            return "CheckApkRealeas1";
        case LanguageId::CheckApkRealeas2:
            return "CheckApkRealeas2";
        case LanguageId::CheckApkRealeas3:
            return "CheckApkRealeas3";
    }
    return "";
}

// Matching is by plain prefix: with host "old/" and newHost "new/", "old/res" becomes "new/res",
// and a URL under another host is left alone. Both hosts need their ending "/", since nothing is
// inserted between newHost and the rest. newHost is read again after each URL is rewritten, so it
// must not refer to this record's own webUrl or versionUrl.
void PlatformData::Rehost(const std::string& newHost) {
    auto move = [&](std::string& url) {
        // An empty host would match every URL as a prefix and put newHost in front of it, hence
        // the first test.
        if (!host.empty() && url.compare(0, host.size(), host) == 0)
            url = newHost + url.substr(host.size());
    };
    move(webUrl);
    move(versionUrl);
    // Set last, because the moves above compare against the old host.
    host = newHost;
}
