/*
 * Keeps the process-wide table of component classes, enum tables and records, and uses it to find
 * classes by name, create components and move field values between live objects and JSON. Builders
 * fill the entries through the Define functions. Lookups reach the same storage through
 * TheRegistry(), which adds the engine's own classes on first use. A class stores only its base's
 * type, so searches for fields, messages and methods climb from the class itself through base(),
 * and the most derived declaration wins.
 */
#include "engine/ComponentRegistry.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {
namespace {

struct Registry {
    // Entries never move once made: builders keep references to them.
    std::unordered_map<std::type_index, std::unique_ptr<ComponentClass>> byType;
    // Non-owning, in registration order. Name lookups walk this list rather than the map, so when
    // names clash the class registered first is found.
    std::vector<ComponentClass*> order;
    std::unordered_map<std::type_index, std::unique_ptr<EnumTable>> enums;
    std::unordered_map<std::type_index, std::unique_ptr<RecordClass>> records;
    bool builtInsDone = false;
};

void RegisterBuiltIns();

// Registrations run from static objects in other .cpp files, whose initialization order is not
// fixed. A function-local static exists from the first call, and because it is never deleted it
// stays usable while other statics are destroyed.
Registry& Storage() {
    static Registry* registry = new Registry();  // lives for the process
    return *registry;
}

Registry& TheRegistry() {
    Registry& r = Storage();
    if (!r.builtInsDone) {
        // Must be set before the call: RegisterBuiltIns() comes back here through DefineClass(),
        // and with the flag still false it would recurse without end.
        r.builtInsDone = true;
        RegisterBuiltIns();
    }
    return r;
}

void RegisterBuiltIns() {
    DefineComponent<Component>("engine.Component");
    DefineComponent<Behaviour>("engine.Behaviour");
    DefineComponent<MonoBehaviour>("engine.MonoBehaviour");
    DefineComponent<Transform>("engine.Transform");
}

// "Core.GameConfig" gives "GameConfig"; a name without a dot is returned whole.
std::string LastSegment(const std::string& fullName) {
    auto dot = fullName.rfind('.');
    return dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}

// "Core.Ui.Panel" gives "Core"; a name without a dot gives an empty group.
std::string FirstSegment(const std::string& fullName) {
    auto dot = fullName.find('.');
    return dot == std::string::npos ? std::string() : fullName.substr(0, dot);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registry

ComponentClass& ComponentRegistry::DefineClass(std::type_index type, std::string fullName) {
    Registry& r = TheRegistry();
    auto it = r.byType.find(type);
    // A type is registered once: a repeated declaration gets the existing entry back, and its new
    // name is ignored.
    if (it != r.byType.end())
        return *it->second;
    auto cls = std::make_unique<ComponentClass>();
    cls->type_ = type;
    cls->simpleName_ = LastSegment(fullName);
    cls->group_ = FirstSegment(fullName);
    // Moved last, because the two segments above are cut from fullName.
    cls->fullName_ = std::move(fullName);
    for (ComponentClass* other : r.order)
        if (other->simpleName_ == cls->simpleName_)
            Log::Warning("Component classes '" + other->fullName_ + "' and '" + cls->fullName_ +
                         "' share a simple name; lookups by that name find the first");
    // Taken before cls is moved into the map. The object stays at its heap address, so this
    // reference and the pointer in the order list remain valid.
    ComponentClass& ref = *cls;
    r.order.push_back(cls.get());
    r.byType.emplace(type, std::move(cls));
    return ref;
}

EnumTable& ComponentRegistry::DefineEnumTable(std::type_index type, std::string name) {
    auto& slot = TheRegistry().enums[type];
    if (!slot) {
        slot = std::make_unique<EnumTable>();
        slot->name_ = std::move(name);
    }
    return *slot;
}

RecordClass& ComponentRegistry::DefineRecordClass(std::type_index type, std::string name) {
    auto& slot = TheRegistry().records[type];
    if (!slot) {
        slot = std::make_unique<RecordClass>();
        slot->name_ = std::move(name);
    }
    return *slot;
}

const ComponentClass* ComponentRegistry::Find(std::string_view name) {
    Registry& r = TheRegistry();
    // Full names get a complete pass first, so an exact full name beats an earlier class that
    // merely shares the simple name. With "Core.Timer" registered before a class named just
    // "Timer", Find("Timer") returns the second.
    for (ComponentClass* cls : r.order)
        if (cls->fullName_ == name)
            return cls;
    for (ComponentClass* cls : r.order)
        if (cls->simpleName_ == name)
            return cls;
    return nullptr;
}

const ComponentClass* ComponentRegistry::Find(std::string_view group, std::string_view className) {
    std::string qualified = std::string(group) + "." + std::string(className);
    for (ComponentClass* cls : TheRegistry().order) {
        if (cls->group_ != group)
            continue;
        // The qualified form covers nested names: group "Core" with class "Ui.Panel" matches
        // "Core.Ui.Panel", whose simple name is only "Panel". The simple name still matches when
        // the group was overridden and is no longer the first segment.
        if (cls->fullName_ == className || cls->fullName_ == qualified ||
            cls->simpleName_ == className)
            return cls;
    }
    return nullptr;
}

const ComponentClass* ComponentRegistry::FindByType(std::type_index type) {
    Registry& r = TheRegistry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second.get();
}

std::vector<const ComponentClass*> ComponentRegistry::All() {
    auto& order = TheRegistry().order;
    return {order.begin(), order.end()};
}

const EnumTable* ComponentRegistry::FindEnum(std::type_index type) {
    auto& enums = TheRegistry().enums;
    auto it = enums.find(type);
    return it == enums.end() ? nullptr : it->second.get();
}

const RecordClass* ComponentRegistry::FindRecord(std::type_index type) {
    auto& records = TheRegistry().records;
    // Uses find, not operator[], which would insert a null record for an unknown type; the search
    // by name dereferences every entry.
    auto it = records.find(type);
    return it == records.end() ? nullptr : it->second.get();
}

const RecordClass* ComponentRegistry::FindRecord(std::string_view name) {
    for (const auto& [type, record] : TheRegistry().records)
        if (record->name() == name)
            return record.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Classes

const ComponentClass* ComponentClass::base() const {
    // Resolved on each call, so a base may be registered after the classes derived from it. A base
    // with no entry ends the climb.
    return baseType_ ? ComponentRegistry::FindByType(*baseType_) : nullptr;
}

std::vector<std::string> ComponentClass::chain() const {
    std::vector<std::string> names;
    for (const ComponentClass* c = this; c; c = c->base())
        names.push_back(c->simpleName_);
    return names;
}

std::unique_ptr<Component> ComponentClass::Create() const {
    return factory_ ? factory_() : nullptr;
}

// The result points into the class's field vector, so declaring further fields on that class can
// invalidate it.
const FieldInfo* ComponentClass::FindField(std::string_view fieldName) const {
    for (const ComponentClass* c = this; c; c = c->base())
        for (const auto& f : c->fields_)
            if (f.name == fieldName)
                return &f;
    return nullptr;
}

// Compares addresses, not names, since a base and a derived class may both declare a field of the
// same name.
const ComponentClass* ComponentClass::Owning(const FieldInfo* field) const {
    for (const ComponentClass* c = this; c; c = c->base())
        for (const auto& f : c->fields_)
            if (&f == field)
                return c;
    return nullptr;
}

FieldSetResult ComponentClass::SetField(Component& target, std::string_view fieldName,
                                        const Json& value, const FieldReadContext& ctx,
                                        std::string& error) const {
    const FieldInfo* field = FindField(fieldName);
    if (!field)
        return FieldSetResult::UnknownField;
    const ComponentClass* owner = Owning(field);
    // The field's reader casts its void pointer to the class that declared the field, so the
    // pointer must come from that class's own self_, not from this one's. The owner is never null
    // here, as FindField() walked the same chain.
    if (!owner->self_ || !field->read(owner->self_(target), value, ctx, error))
        return FieldSetResult::InvalidValue;
    return FieldSetResult::Set;
}

void ComponentClass::RunBeforeStore(const Component& source) const {
    // The hook may refresh the stored mirror of the source's working state.
    if (beforeStore_)
        beforeStore_(self_(const_cast<Component&>(source)));
}

void ComponentClass::RunAfterRestore(Component& target) const {
    if (afterRestore_)
        afterRestore_(self_(target));
}

int ComponentClass::SetFields(Component& target, const Json& fieldsObject,
                              const FieldReadContext& ctx) const {
    if (!fieldsObject.is_object()) {
        if (!fieldsObject.is_null())
            Log::Error(ctx.location + ": \"fields\" must be an object");
        // The hook runs even when there is nothing to set, so a component always gets its
        // after-restore step.
        RunAfterRestore(target);
        return 0;
    }
    int set = 0;
    for (auto it = fieldsObject.begin(); it != fieldsObject.end(); ++it) {
        // Fresh for each member, so one field's message cannot show up in the next one's report.
        std::string error;
        switch (SetField(target, it.key(), it.value(), ctx, error)) {
            case FieldSetResult::Set:
                ++set;
                break;
            case FieldSetResult::UnknownField:
                ctx.Warn("unknown field '" + it.key() + "' of " + fullName_ + " ignored");
                break;
            case FieldSetResult::InvalidValue:
                Log::Error(ctx.location + ": field '" + it.key() + "' of " + fullName_ + ": " +
                           error);
                break;
        }
    }
    // Runs after the whole loop, so the hook sees all the values that were accepted. With three
    // members, one unknown and one invalid, the result is 1 and the hook still runs once.
    RunAfterRestore(target);
    return set;
}

Json ComponentClass::WriteFields(const Component& source, const FieldWriteContext& ctx) const {
    RunBeforeStore(source);
    std::vector<const ComponentClass*> classes;
    // Inserting at the front reverses the climb: a script class yields Component, Behaviour,
    // MonoBehaviour, then itself. If a derived class redeclares a name, its value is written last
    // and replaces the base's, matching what FindField() would pick.
    for (const ComponentClass* c = this; c; c = c->base())
        classes.insert(classes.begin(), c);
    Json out = Json::object();
    for (const ComponentClass* c : classes)
        for (const auto& f : c->fields_)
            out[f.name] = f.write(c->selfConst_(source), ctx);
    return out;
}

const ComponentClass::MessageHandler* ComponentClass::FindMessage(std::string_view message) const {
    for (const ComponentClass* c = this; c; c = c->base())
        for (const auto& [name, handler] : c->messages_)
            if (name == message)
                return &handler;
    return nullptr;
}

const ComponentClass::Method* ComponentClass::FindMethod(std::string_view method) const {
    for (const ComponentClass* c = this; c; c = c->base())
        for (const auto& [name, fn] : c->methods_)
            if (name == method)
                return &fn;
    return nullptr;
}

std::optional<std::int64_t> EnumTable::ValueOf(std::string_view valueName) const {
    for (const auto& [name, value] : values_)
        if (name == valueName)
            return value;
    return std::nullopt;
}

// When several names share a value, the one declared first is returned.
const std::string* EnumTable::NameOf(std::int64_t value) const {
    for (const auto& [name, v] : values_)
        if (v == value)
            return &name;
    return nullptr;
}

// Records have no base chain; inherited members must be declared on the record itself to be found.
const FieldInfo* RecordClass::FindField(std::string_view fieldName) const {
    for (const auto& f : fields_)
        if (f.name == fieldName)
            return &f;
    return nullptr;
}

// The pointer goes to the hook unconverted, so it must address an object of exactly the registered
// record type.
void RecordClass::RunBeforeStore(const void* record) const {
    if (beforeStore_)
        beforeStore_(const_cast<void*>(record));
}

void RecordClass::RunAfterRestore(void* record) const {
    if (afterRestore_)
        afterRestore_(record);
}

namespace detail {

const EnumTable* FindEnumTable(std::type_index type) {
    return ComponentRegistry::FindEnum(type);
}
const RecordClass* FindRecordClass(std::type_index type) {
    return ComponentRegistry::FindRecord(type);
}

// Called by a one-argument message handler when the argument cannot be converted; the component's
// method is then not run. An empty argument is reported as "no argument" instead of by type name.
void ReportMessageArgumentMismatch(const Component& target, std::string_view message,
                                   const std::any& argument, std::string_view wanted) {
    std::string given = argument.has_value() ? ReadableTypeName(argument.type()) : "no argument";
    Log::Error("Message '" + std::string(message) + "' to " + target.className() + " on '" +
               target.name() + "' needs " + std::string(wanted) + " but was sent " + given);
}

}  // namespace detail
}  // namespace engine
