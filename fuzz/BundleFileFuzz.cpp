// Fuzzes the bundle container and the payload decoders behind it. Whatever the bytes, no
// exception leaves the reader; an index it reads places every payload inside the file, has
// valid kind names and non-empty asset names, and written out again reads back to the same
// entries with the same payloads. The bundle then opens on a live player exactly when its
// scene entries fit its streamed-scene flag; every asset (or scene) is loaded, and the unload
// leaves no bundle loaded.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/AssetBundle.h"
#include "engine/BundleFile.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/ObjectTemplate.h"
#include "fuzz/FuzzFields.h"
#include "fuzz/FuzzPlayer.h"
#include "fuzz/FuzzSupport.h"

namespace {

using engine::BundleFile;
using engine::BundleIndex;
using fuzz_support::Bytes;
using fuzz_support::Check;

// The four-iterator form of equal also compares lengths, so "scene" does not match "scenes". The
// casts are needed because tolower is undefined for negative char values.
bool AsciiEqual(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Copies each payload out of the file so that it can be written again or compared. subspan does
// not check its range, so CheckRoundTrip tests the offsets and sizes of the input's entries before
// it calls this.
std::vector<engine::PackedAsset> Assets(const BundleIndex& index,
                                        std::span<const std::uint8_t> bytes) {
    std::vector<engine::PackedAsset> assets;
    for (const auto& entry : index.entries) {
        auto payload = bytes.subspan(entry.offset, entry.size);
        assets.push_back(
            {entry.kind, entry.name, entry.path, Bytes(payload.begin(), payload.end())});
    }
    return assets;
}

// Compares names, flags, kinds, paths and payloads rather than file bytes, so an accepted file may
// be laid out differently from what the writer produces. Offsets are therefore not compared.
void CheckRoundTrip(const BundleIndex& index, std::span<const std::uint8_t> bytes) {
    for (const auto& entry : index.entries) {
        // The offset is tested first so that the subtraction cannot wrap, and no sum is formed
        // that could overflow. In a file of 100 bytes, offset 90 with size 20 fails because 20 is
        // more than the 10 bytes left.
        Check(entry.offset <= bytes.size() && entry.size <= bytes.size() - entry.offset);
        Check(BundleFile::IsKindName(entry.kind) && !entry.name.empty());
    }
    const auto assets = Assets(index, bytes);
    std::string error;
    const auto written = BundleFile::Write(index.name, index.streamedScenes, assets, error);
    Check(written.has_value());
    const auto again = BundleFile::Read(*written, error);
    Check(again && again->name == index.name && again->streamedScenes == index.streamedScenes);
    // This has to come before the loop below, which indexes both lists by the length of the first.
    Check(again->entries.size() == index.entries.size());
    const auto reassets = Assets(*again, *written);
    for (std::size_t i = 0; i < assets.size(); ++i)
        Check(reassets[i].kind == assets[i].kind && reassets[i].name == assets[i].name &&
              reassets[i].path == assets[i].path && reassets[i].payload == assets[i].payload);
}

// Predicts from the index alone whether the bundle may open, then holds Open to that prediction in
// both directions. Without an index the prediction is false, so Open must fail wherever Read
// failed.
void OpenAndLoad(const std::uint8_t* data, std::size_t size,
                 const std::optional<BundleIndex>& index) {
    bool fits = index.has_value();
    // An entry fits when being a scene equals the flag. A "text" entry under a set flag gives
    // false == true, so the whole bundle is unfit; an index without entries stays fit whatever its
    // flag.
    if (index)
        for (const auto& entry : index->entries)
            fits = fits && AsciiEqual(entry.kind, "scene") == index->streamedScenes;
    std::string error;
    auto bundle = engine::AssetBundle::Open(Bytes(data, data + size), "fuzz bundle", error);
    Check((bundle != nullptr) == fits);
    if (!bundle)
        return;
    if (bundle->isStreamedSceneAssetBundle()) {
        // Scene bundles are only read here, not turned into objects, and each path the bundle
        // lists must give a scene.
        for (const std::string& path : bundle->GetAllScenePaths())
            Check(bundle->ReadScene(path).has_value());
    } else {
        // The results are not checked, since a bundle may open although a payload in it does not
        // decode. These calls only have to return without a crash or an exception.
        bundle->LoadAllAssets();
        for (const std::string& name : bundle->GetAllAssetNames())
            bundle->LoadAsset(name);
        // Instantiate may answer null, which is accepted. A copy is destroyed at once, before its
        // bundle is unloaded, so objects do not pile up in the player that all inputs share.
        for (auto* original : bundle->LoadAllAssets<engine::ObjectTemplate>())
            if (engine::GameObject* copy = engine::Instantiate(original))
                engine::Object::DestroyImmediate(copy);
    }
    // The count is not tied to this bundle, so one left loaded here would also break the check for
    // later inputs. The early return above needs no unload because nothing was opened.
    bundle->Unload(true);
    Check(engine::AssetBundle::loadedCount() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The player has to exist before a bundle is opened. The first call builds it and later calls
    // answer the same one.
    fuzz_support::FuzzPlayer();
    const std::span<const std::uint8_t> bytes(data, size);
    std::string error;
    const auto index = BundleFile::Read(bytes, error);
    // An error text must accompany each failure and must stay empty on success.
    Check(index.has_value() == error.empty());
    if (index)
        CheckRoundTrip(*index, bytes);
    // Runs for unreadable input too, to confirm that Open refuses what Read refused.
    OpenAndLoad(data, size, index);
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    // The writer must accept every list given here, even one whose kinds disagree with the flag;
    // that disagreement is left for Open to refuse.
    auto bundle = [](bool streamed, std::vector<engine::PackedAsset> assets) {
        std::string error;
        auto bytes = BundleFile::Write("fuzz/bundle", streamed, assets, error);
        Check(bytes.has_value());
        return *bytes;
    };
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,
                       13,   'I', 'H', 'D', 'R',  0,    0,    0,    4, 0, 0,
                       0,    4,   8,   6,   0,    0,    0,    0,    0, 0, 0};
    // Mixes payloads meant to load with ones that are malformed or refer to unknown classes, so
    // one bad asset is met among good ones. "Limits" and "Panel" use the class names registered in
    // FuzzFields.h, and "Limits" puts a string into a list of floats.
    Bytes ordinary = bundle(
        false,
        {
            {"text", "main", "main.lua", text("print('hi')")},
            {"texture", "LoginBg", "LoginBg.png", png},
            {"texture", "broken", "broken.png", text("not a png")},
            {"shader", "Unlit", "Unlit.shader.json",
             text(R"({"name": "Unlit/Texture", "renderQueue": 2000})")},
            {"material", "Mat", "Mat.material.json",
             text(R"({"shader": "Unlit/Texture", "renderQueue": 9999})")},
            {"material", "Mat2", "Mat2.material.json",
             text(R"({"shader": {"asset": "Unlit"}, "properties": {"a": 1}})")},
            {"template", "Login", "Login.template.json",
             text(
                 R"({"objects": [{"components": [{"type": "X", "fields": {"b": {"asset": "LoginBg"}}}]}]})")},
            {"template", "Two", "Two.template.json", text(R"({"objects": [{}, {}]})")},
            {"audioClip", "Beep", "Beep.audioClip.json", text(R"({"length": -1})")},
            {"animationClip", "Walk", "Walk.animationClip.json",
             text(R"({"length": 1, "frameRate": 0, "loop": true})")},
            {"animatorController", "Ctl", "Ctl.animatorController.json",
             text(
                 R"({"states": [{"clip": {"asset": "Walk"}}, {"name": "x", "clip": {"resource": "../../etc"}}]})")},
            {"record", "Rec", "Rec.record.json",
             text(R"({"class": "NoSuchRecord", "fields": {}})")},
            {"record", "Limits", "Limits.record.json",
             text(R"({"class": "FuzzLimits", "fields": {"max": 3, "steps": [1, "x"]}})")},
            {"template", "Panel", "Panel.template.json",
             text(R"({"objects": [{"components": [{"type": "Fuzz.Fields", "fields": {
                "title": "t", "target": {"object": "me"}, "tiers": [{"max": 1}]}}], "id": "me",
                "children": [{"name": "Bg", "layer": "UI"}]}]})")},
            {"unknownKind", "U", "u.bin", text("?")},
        });
    Bytes scenes = bundle(true, {{"scene", "Main", "Main.scene.json", text(R"({"objects": []})")}});
    // This bundle and the next have entries that contradict their flag, one in each direction, so
    // the prediction in OpenAndLoad is false and Open has to answer null.
    Bytes mixed = bundle(true, {{"text", "t", "t.txt", text("x")}});
    Bytes sceneInOrdinary = bundle(false, {{"scene", "Main", "Main.scene.json", text("{}")}});
    // Only the final byte is dropped, so the index stays as it was written while the file is one
    // byte shorter than it describes.
    Bytes shortArea = ordinary;
    shortArea.pop_back();
    Bytes hugeCount = bundle(false, {});
    // The entry count sits after magic, version, flags and the name's length and bytes.
    const std::size_t countAt = 12 + 4 + std::string("fuzz/bundle").size();
    // The name has 11 bytes, so the count starts at 12 + 4 + 11 = 27 and bytes 27 to 30 are
    // overwritten. Four 0xFF bytes claim a huge count in a file that has no entries, and the
    // reader must refuse it without trusting the number.
    for (int i = 0; i < 4; ++i)
        hugeCount[countAt + i] = 0xFF;
    // The last input passes its length of 8 explicitly, because the string constructor would
    // otherwise stop at the first zero byte and keep 5 characters.
    return {ordinary,
            scenes,
            mixed,
            sceneInOrdinary,
            shortArea,
            hugeCount,
            {},
            text("SVAB"),
            text(std::string("SVAB\x01\0\0\0", 8))};
}
