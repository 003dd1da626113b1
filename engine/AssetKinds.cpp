/*
 * Keeps the table that links kind names and C++ classes to decoders, and runs those decoders with
 * failures turned into error text. Lookups and definitions reach the table through Table(), which
 * adds the built-in kinds on first use. Entries are changed in place and not removed, so a pointer
 * from a lookup stays good for later loads.
 */
#include "engine/AssetKinds.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/detail/AsciiCase.h"
#include "engine/detail/BuiltinAssetKinds.h"

namespace engine {
namespace {

struct KindTable {
    // Entries never move once made: callers keep pointers to them.
    std::vector<std::unique_ptr<AssetKindInfo>> kinds;
    bool builtInsDone = false;
};

KindTable& Storage() {
    static KindTable* table = new KindTable();  // lives for the process
    return *table;
}

KindTable& Table() {
    KindTable& t = Storage();
    if (!t.builtInsDone) {
        // Set before the call because each definition comes back through Table(); setting it
        // afterwards would recurse without end.
        t.builtInsDone = true;
        detail::DefineBuiltinAssetKinds();
    }
    return t;
}

}  // namespace

bool AssetKindInfo::IsA(const std::type_info& wanted) const {
    return IsA(std::type_index(wanted));
}

bool AssetKindInfo::IsA(std::type_index wanted) const {
    // With a chain of Font, Asset, Object, asking for Asset is true, while a class outside the
    // chain is false.
    return std::find(chain_.begin(), chain_.end(), wanted) != chain_.end();
}

std::unique_ptr<Asset> AssetKindInfo::Decode(const AssetPayload& payload,
                                             std::string& error) const {
    if (!decoder_) {
        error = "the kind '" + name_ + "' has no decoder";
        return nullptr;
    }
    try {
        auto asset = decoder_(payload, error);
        if (asset) {
            asset->kind_ = this;
        } else if (error.empty()) {
            // Gives a reason when the decoder returned none without one, so callers that pass an
            // empty error can log something useful.
            error = "the " + name_ + " could not be decoded";
        }
        return asset;
    } catch (const std::exception& e) {
        error = std::string("decoding failed: ") + e.what();
        return nullptr;
    }
}

const AssetKindInfo* AssetKinds::Find(std::string_view name) {
    for (const auto& kind : Table().kinds)
        if (detail::EqualsIgnoreAsciiCase(kind->name(), name))
            return kind.get();
    return nullptr;
}

const AssetKindInfo* AssetKinds::ForType(const std::type_info& type) {
    for (const auto& kind : Table().kinds)
        if (kind->type() == std::type_index(type))
            return kind.get();
    return nullptr;
}

std::vector<const AssetKindInfo*> AssetKinds::All() {
    std::vector<const AssetKindInfo*> out;
    for (const auto& kind : Table().kinds)
        out.push_back(kind.get());
    return out;
}

const AssetKindInfo* AssetKinds::DefineKind(std::string name, std::vector<std::type_index> chain,
                                            AssetDecoder decoder) {
    KindTable& table = Table();
    for (auto& kind : table.kinds) {
        if (kind->type() == chain.front()) {
            if (!detail::EqualsIgnoreAsciiCase(kind->name_, name)) {
                Log::Error("Asset kind '" + name + "': its class is already the kind '" +
                           kind->name_ + "'");
                return nullptr;
            }
            // Only the decoder changes; the first spelling of the name and the chain stay. Bundles
            // that already hold this kind use the new decoder from their next decode.
            kind->decoder_ = std::move(decoder);
            return kind.get();
        }
        if (detail::EqualsIgnoreAsciiCase(kind->name_, name)) {
            Log::Error("Asset kind '" + name + "' is already defined for another class");
            return nullptr;
        }
    }
    auto kind = std::make_unique<AssetKindInfo>();
    kind->name_ = std::move(name);
    kind->chain_ = std::move(chain);
    kind->decoder_ = std::move(decoder);
    table.kinds.push_back(std::move(kind));
    return table.kinds.back().get();
}

}  // namespace engine
