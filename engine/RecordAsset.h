#pragma once
// A record asset: a serialised data object of a record class registered with ENGINE_RECORD,
// read into a value of that class with Read<T>. Asset references in its fields are resolved
// when the asset is loaded.

#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"
#include "engine/ComponentRegistry.h"
#include "engine/detail/AssetResolution.h"

namespace engine {

class RecordAsset final : public Asset {
public:
    using BaseAsset = Asset;
    RecordAsset(std::string name, const RecordClass& recordClass, Json fields);

    const RecordClass& recordClass() const { return *class_; }
    const Json& fields() const { return fields_; }

    // Sets the fields of out, a value of the same record class; false with an error line for
    // another class or a field of the wrong form (out may then be partly set).
    template <class T>
    bool Read(T& out) const {
        return ReadInto(ComponentRegistry::FindRecord(typeid(T)), &out);
    }

    void CollectDependencies(std::vector<const Asset*>& out) const override;

    // {"class": registered record name, "fields": {...}}.
    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    bool ReadInto(const RecordClass* recordClass, void* object) const;
    const RecordClass* class_;
    Json fields_;
    detail::ResolvedReferences references_;
};

}  // namespace engine
