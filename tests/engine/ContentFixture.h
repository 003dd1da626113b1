#pragma once
// A started player plus helpers for content tests: source folders packed into bundle files
// with the packer, minimal PNG files, and component classes with asset fields.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/AssetBundle.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "tests/engine/EngineFixture.h"
#include "tools/pack/BundlePacker.h"

namespace engine_testing {

using Files = std::map<std::string, std::string>;

// A component with a reference of every sort a copy must handle.
class Holder : public engine::MonoBehaviour {
public:
    int count = 0;
    engine::Handle<engine::GameObject> target;
    engine::Handle<Holder> peer;
    engine::Handle<engine::Material> material;
    engine::Handle<engine::Texture> texture;
    engine::Handle<engine::ObjectTemplate> prefab;
    int awakeCount = 0;
    int countSeenInAwake = -1;

protected:
    void Awake() override {
        ++awakeCount;
        countSeenInAwake = count;
    }
};

struct Tuning {
    int speed = 0;
    std::string label;
    engine::Handle<engine::Texture> icon;
};

// The signature and header chunk of a PNG image of that size, then an end chunk.
inline std::string Png(int width, int height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    auto be32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    be32(13);
    png += "IHDR";
    be32(static_cast<std::uint32_t>(width));
    be32(static_cast<std::uint32_t>(height));
    png += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // CRC: not checked by the reader
    be32(0);
    png += "IEND";
    be32(0);
    return png;
}

class ContentFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
    }

    // Writes the files under <temp>/<folder> and answers that folder.
    std::filesystem::path Sources(const std::string& folder, const Files& files) {
        for (const auto& [path, content] : files)
            dir.Write(folder + "/" + path, content);
        std::filesystem::create_directories(dir / folder);
        return dir / folder;
    }

    // Packs the files into app/StreamingAssets/<bundleFile> and answers its full path.
    std::string Pack(const std::string& folder, const Files& files, const std::string& bundleFile) {
        auto output = dir / ("app/StreamingAssets/" + bundleFile);
        Solvane::Pack::PackReport report;
        EXPECT_TRUE(Solvane::Pack::PackBundle(Sources(folder, files), output, report))
            << (report.errors.empty() ? "" : report.errors.front());
        return output.string();
    }

    std::shared_ptr<engine::AssetBundle> PackAndOpen(const std::string& folder,
                                                     const Files& files) {
        auto bundle = engine::AssetBundle::LoadFromFile(Pack(folder, files, folder + ".bundle"));
        EXPECT_TRUE(bundle) << "the packed bundle did not open";
        return bundle;
    }

    engine::Bytes ReadBytes(const std::string& path) {
        std::string text = dir.Read(std::filesystem::relative(path, dir.path()).string());
        return engine::Bytes(text.begin(), text.end());
    }

    static std::size_t Errors(std::string_view fragment) {
        return engine::Log::CountCaptured(engine::LogKind::Error, fragment);
    }
};

}  // namespace engine_testing
