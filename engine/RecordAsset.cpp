/*
 * Decodes a JSON description into a record asset and later fills caller-owned objects from it.
 * Decode settles the class, the shape of "fields" and the asset references; the field values are
 * read into an object only in ReadInto, so a malformed value can surface there.
 */
#include "engine/RecordAsset.h"

#include "engine/Log.h"
#include "engine/detail/AssetJson.h"

namespace engine {

RecordAsset::RecordAsset(std::string name, const RecordClass& recordClass, Json fields)
    : Asset(std::move(name)), class_(&recordClass), fields_(std::move(fields)) {}

bool RecordAsset::ReadInto(const RecordClass* recordClass, void* object) const {
    // Classes are compared by address. This check guards the untyped object pointer, and a null
    // class also stops here because class_ is never null.
    if (recordClass != class_) {
        Log::Error("Record '" + name() + "' holds a " + class_->name() + ", not a " +
                   (recordClass ? recordClass->name() : std::string("registered record")));
        return false;
    }
    FieldReadContext ctx;
    ctx.location = "record '" + name() + "'";
    ctx.resolveAsset = references_.Resolver();
    std::string error;
    if (!detail::ReadRecord(*class_, object, fields_, ctx, error)) {
        Log::Error(ctx.location + ": " + error);
        return false;
    }
    return true;
}

void RecordAsset::CollectDependencies(std::vector<const Asset*>& out) const {
    references_.AppendTo(out);
}

std::unique_ptr<Asset> RecordAsset::Decode(const AssetPayload& payload, std::string& error) {
    auto d = detail::ParseDescription(payload.bytes, error);
    if (!d)
        return nullptr;
    std::string className;
    if (!detail::OptionalText(*d, "class", className, error))
        return nullptr;
    const RecordClass* recordClass = ComponentRegistry::FindRecord(className);
    if (!recordClass) {
        error = "the record class '" + className + "' is not registered";
        return nullptr;
    }
    // Missing "fields" count as an empty object, while a value of another kind is rejected.
    Json fields = d->contains("fields") ? d->at("fields") : Json::object();
    if (!fields.is_object()) {
        error = "\"fields\" must be an object";
        return nullptr;
    }
    // Unknown names only warn, and they stay in the stored JSON.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (!recordClass->FindField(it.key()))
            Log::Warning(payload.what + ": unknown field '" + it.key() + "' of record " +
                         className + " ignored");
    auto record = std::make_unique<RecordAsset>(payload.name, *recordClass, std::move(fields));
    // Must read the record's own copy, since the local fields have been moved from.
    record->references_.Collect(record->fields_, payload.bundle);
    return record;
}

}  // namespace engine
