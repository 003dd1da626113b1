#pragma once
// The component registry: every component class that scene data or scripts name is declared
// once, in its own .cpp, with the fields data may set and the messages and methods reachable by
// name:
//
//   ENGINE_COMPONENT(Core::GameConfig, "Core.GameConfig")
//       .Field("debugFlg", &Core::GameConfig::debugFlg)
//       .Field("frameRate", &Core::GameConfig::frameRate, 30)   // optional declared default
//       .Message("OnPress", &Core::GameConfig::OnPress);
//   ENGINE_ENUM(Core::PlatformId, "PlatformId").Value("Orvik", Core::PlatformId::Orvik);
//   ENGINE_RECORD(Core::UiSize, "UiSize").Field("x", &Core::UiSize::x);
//
// The full name is the namespaced name ("Core.GameConfig"); the simple name is its last
// segment; the group ("assembly") defaults to the first segment and can be set with .Group.
// The base class defaults to MonoBehaviour, Behaviour or Component (whichever the class derives
// from) and can be set with .Base<B>(). Creating by name constructs the component exactly once;
// classes that are abstract or not default-constructible are registered but cannot be created.
//
// Note: a registration lives in a static object of the class's .cpp; when that .cpp sits in a
// static library and nothing else references it, the linker drops it. Link such libraries
// whole (or reference the class) so that classes named only by data stay registered.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldCodec.h"
#include "engine/MonoBehaviour.h"
#include "engine/SerializationCallbacks.h"

namespace engine {

// One declared field: its name, type name, declared default (null when none) and codec.
struct FieldInfo {
    std::string name;
    std::string typeName;
    Json defaultValue;
    std::function<bool(void* object, const Json& value, const FieldReadContext& ctx,
                       std::string& error)>
        read;
    std::function<Json(const void* object, const FieldWriteContext& ctx)> write;
};

enum class FieldSetResult { Set, UnknownField, InvalidValue };

class EnumTable {
public:
    const std::string& name() const { return name_; }
    std::optional<std::int64_t> ValueOf(std::string_view valueName) const;
    const std::string* NameOf(std::int64_t value) const;
    const std::vector<std::pair<std::string, std::int64_t>>& values() const { return values_; }

private:
    template <class E>
    friend class EnumBuilder;
    friend class ComponentRegistry;
    std::string name_;
    std::vector<std::pair<std::string, std::int64_t>> values_;
};

class RecordClass {
public:
    const std::string& name() const { return name_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* FindField(std::string_view fieldName) const;
    // The serialization hooks of the record (nothing when it has none).
    void RunBeforeStore(const void* record) const;
    void RunAfterRestore(void* record) const;

private:
    template <class T>
    friend class RecordBuilder;
    friend class ComponentRegistry;
    std::string name_;
    std::vector<FieldInfo> fields_;
    detail::SerializationHook beforeStore_ = nullptr;
    detail::SerializationHook afterRestore_ = nullptr;
};

class ComponentClass {
public:
    using MessageHandler = std::function<void(Component& target, const std::any& argument)>;
    using Method = std::function<void(Component& target)>;

    const std::string& simpleName() const { return simpleName_; }
    const std::string& fullName() const { return fullName_; }
    const std::string& group() const { return group_; }
    std::type_index type() const { return type_; }
    // The registered base class, or none (Component has none; so has a class whose declared
    // base is not registered).
    const ComponentClass* base() const;
    // Simple names from this class up its registered bases.
    std::vector<std::string> chain() const;
    bool IsInstance(const Component& c) const { return matcher_(c); }
    ComponentMatcher matcher() const { return matcher_; }

    bool canCreate() const { return static_cast<bool>(factory_); }
    // A new, unattached instance; none when the class cannot be created.
    std::unique_ptr<Component> Create() const;

    // Fields declared by this class only, and the search through its bases.
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* FindField(std::string_view fieldName) const;
    // Sets one field (declared here or on a base) of a component of this class.
    FieldSetResult SetField(Component& target, std::string_view fieldName, const Json& value,
                            const FieldReadContext& ctx, std::string& error) const;
    // Sets every member of a JSON object; unknown names are logged as warnings and invalid
    // values as errors (the field keeps its value). Answers the number of fields set.
    int SetFields(Component& target, const Json& fieldsObject, const FieldReadContext& ctx) const;
    // All declared fields (bases first) as a JSON object; the before-store hook runs first.
    Json WriteFields(const Component& source, const FieldWriteContext& ctx) const;
    // The serialization hooks of the class (nothing when it has none). SetFields ends with
    // the after-restore hook; scene loading runs it for components that data sets no field of.
    void RunBeforeStore(const Component& source) const;
    void RunAfterRestore(Component& target) const;

    const MessageHandler* FindMessage(std::string_view message) const;
    const Method* FindMethod(std::string_view method) const;

private:
    template <class T>
    friend class ComponentBuilder;
    friend class ComponentRegistry;
    const ComponentClass* Owning(const FieldInfo* field) const;

    std::string simpleName_, fullName_, group_;
    std::type_index type_ = typeid(void);
    std::optional<std::type_index> baseType_;
    ComponentMatcher matcher_ = nullptr;
    std::function<std::unique_ptr<Component>()> factory_;
    void* (*self_)(Component&) = nullptr;
    const void* (*selfConst_)(const Component&) = nullptr;
    detail::SerializationHook beforeStore_ = nullptr;
    detail::SerializationHook afterRestore_ = nullptr;
    std::vector<FieldInfo> fields_;
    std::vector<std::pair<std::string, MessageHandler>> messages_;
    std::vector<std::pair<std::string, Method>> methods_;
};

class ComponentRegistry {
public:
    // By simple name or full name; none when unknown.
    static const ComponentClass* Find(std::string_view name);
    // By group and class: the class's full name, simple name, or group + "." + class.
    static const ComponentClass* Find(std::string_view group, std::string_view className);
    static const ComponentClass* FindByType(std::type_index type);
    template <class T>
    static const ComponentClass* Of() {
        return FindByType(typeid(T));
    }
    static std::vector<const ComponentClass*> All();
    static const EnumTable* FindEnum(std::type_index type);
    static const RecordClass* FindRecord(std::type_index type);
    // By the record's registered name; none when unknown.
    static const RecordClass* FindRecord(std::string_view name);

    // Used by the builders.
    static ComponentClass& DefineClass(std::type_index type, std::string fullName);
    static EnumTable& DefineEnumTable(std::type_index type, std::string name);
    static RecordClass& DefineRecordClass(std::type_index type, std::string name);
};

namespace detail {

template <class Owner, class C, class M>
FieldInfo MakeField(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, Owner>, "the member must belong to the class or a base");
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldCodec<M>::TypeName();
    f.read = [member](void* object, const Json& value, const FieldReadContext& ctx,
                      std::string& error) {
        Owner* self = static_cast<Owner*>(object);
        M parsed = self->*member;  // a failed read leaves the field as it was
        if (!FieldCodec<M>::Read(value, parsed, ctx, error))
            return false;
        self->*member = std::move(parsed);
        return true;
    };
    f.write = [member](const void* object, const FieldWriteContext& ctx) {
        return FieldCodec<M>::Write(static_cast<const Owner*>(object)->*member, ctx);
    };
    return f;
}

template <class D>
std::optional<D> CoerceMessageArgument(const std::any& argument) {
    if (const D* exact = std::any_cast<D>(&argument))
        return *exact;
    if constexpr (std::is_arithmetic_v<D>) {
        if (auto* v = std::any_cast<int>(&argument))
            return static_cast<D>(*v);
        if (auto* v = std::any_cast<float>(&argument))
            return static_cast<D>(*v);
        if (auto* v = std::any_cast<double>(&argument))
            return static_cast<D>(*v);
        if (auto* v = std::any_cast<bool>(&argument))
            return static_cast<D>(*v);
        if (auto* v = std::any_cast<std::int64_t>(&argument))
            return static_cast<D>(*v);
    }
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* v = std::any_cast<const char*>(&argument))
            return std::string(*v);
        if (auto* v = std::any_cast<std::string_view>(&argument))
            return std::string(*v);
    }
    return std::nullopt;
}

void ReportMessageArgumentMismatch(const Component& target, std::string_view message,
                                   const std::any& argument, std::string_view wanted);

}  // namespace detail

template <class T>
class ComponentBuilder {
public:
    explicit ComponentBuilder(ComponentClass& cls) : cls_(&cls) {}

    template <class C, class M>
    ComponentBuilder& Field(std::string name, M C::*member) {
        cls_->fields_.push_back(detail::MakeField<T>(std::move(name), member));
        return *this;
    }
    template <class C, class M, class V>
    ComponentBuilder& Field(std::string name, M C::*member, const V& declaredDefault) {
        Field(std::move(name), member);
        cls_->fields_.back().defaultValue = FieldCodec<M>::Write(M(declaredDefault), {});
        return *this;
    }
    ComponentBuilder& Group(std::string group) {
        cls_->group_ = std::move(group);
        return *this;
    }
    template <class B>
    ComponentBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        cls_->baseType_ = std::type_index(typeid(B));
        return *this;
    }
    // A message handler with no argument, or with one (the argument must hold that type, or
    // an arithmetic value for an arithmetic parameter).
    template <class C>
    ComponentBuilder& Message(std::string name, void (C::*handler)()) {
        static_assert(std::is_base_of_v<C, T>);
        cls_->messages_.emplace_back(std::move(name), [handler](Component& c, const std::any&) {
            (static_cast<T&>(c).*handler)();
        });
        return *this;
    }
    template <class C, class A>
    ComponentBuilder& Message(std::string name, void (C::*handler)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using D = std::decay_t<A>;
        std::string message = name;
        cls_->messages_.emplace_back(std::move(name),
                                     [handler, message](Component& c, const std::any& argument) {
                                         auto value = detail::CoerceMessageArgument<D>(argument);
                                         if (!value) {
                                             detail::ReportMessageArgumentMismatch(
                                                 c, message, argument, FieldCodec<D>::TypeName());
                                             return;
                                         }
                                         (static_cast<T&>(c).*handler)(*value);
                                     });
        return *this;
    }
    // A method that delayed calls by name can reach.
    template <class C>
    ComponentBuilder& Method(std::string name, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>);
        cls_->methods_.emplace_back(std::move(name),
                                    [method](Component& c) { (static_cast<T&>(c).*method)(); });
        return *this;
    }

    const ComponentClass& componentClass() const { return *cls_; }

    static ComponentBuilder Declare(std::string fullName) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        ComponentClass& cls = ComponentRegistry::DefineClass(typeid(T), std::move(fullName));
        cls.matcher_ = &IsComponentOf<T>;
        cls.self_ = [](Component& c) -> void* { return static_cast<T*>(&c); };
        cls.selfConst_ = [](const Component& c) -> const void* {
            return static_cast<const T*>(&c);
        };
        cls.beforeStore_ = detail::BeforeStoreHook<T>();
        cls.afterRestore_ = detail::AfterRestoreHook<T>();
        constexpr bool engineBase =
            std::is_same_v<T, Behaviour> || std::is_same_v<T, MonoBehaviour>;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> && !engineBase)
            cls.factory_ = [] { return std::unique_ptr<Component>(new T()); };
        if (!cls.baseType_) {
            if constexpr (std::is_same_v<T, Behaviour>) {
                cls.baseType_ = std::type_index(typeid(Component));
            } else if constexpr (std::is_same_v<T, MonoBehaviour>) {
                cls.baseType_ = std::type_index(typeid(Behaviour));
            } else if constexpr (std::is_base_of_v<MonoBehaviour, T>) {
                cls.baseType_ = std::type_index(typeid(MonoBehaviour));
            } else if constexpr (std::is_base_of_v<Behaviour, T>) {
                cls.baseType_ = std::type_index(typeid(Behaviour));
            } else if constexpr (!std::is_same_v<T, Component>) {
                cls.baseType_ = std::type_index(typeid(Component));
            }
        }
        return ComponentBuilder(cls);
    }

private:
    ComponentClass* cls_;
};

template <class E>
class EnumBuilder {
public:
    explicit EnumBuilder(EnumTable& table) : table_(&table) {}
    EnumBuilder& Value(std::string name, E value) {
        table_->values_.emplace_back(std::move(name), static_cast<std::int64_t>(value));
        return *this;
    }

private:
    EnumTable* table_;
};

template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordClass& record) : record_(&record) {
        record_->beforeStore_ = detail::BeforeStoreHook<T>();
        record_->afterRestore_ = detail::AfterRestoreHook<T>();
    }
    template <class C, class M>
    RecordBuilder& Field(std::string name, M C::*member) {
        record_->fields_.push_back(detail::MakeField<T>(std::move(name), member));
        return *this;
    }
    template <class C, class M, class V>
    RecordBuilder& Field(std::string name, M C::*member, const V& declaredDefault) {
        Field(std::move(name), member);
        record_->fields_.back().defaultValue = FieldCodec<M>::Write(M(declaredDefault), {});
        return *this;
    }

private:
    RecordClass* record_;
};

// Declares (or returns the declaration of) a component class.
template <class T>
ComponentBuilder<T> DefineComponent(std::string fullName) {
    return ComponentBuilder<T>::Declare(std::move(fullName));
}

template <class E>
EnumBuilder<E> DefineEnum(std::string name) {
    static_assert(std::is_enum_v<E>);
    return EnumBuilder<E>(ComponentRegistry::DefineEnumTable(typeid(E), std::move(name)));
}

template <class T>
RecordBuilder<T> DefineRecord(std::string name) {
    return RecordBuilder<T>(ComponentRegistry::DefineRecordClass(typeid(T), std::move(name)));
}

}  // namespace engine

#define ENGINE_REGISTRY_CONCAT_(a, b) a##b
#define ENGINE_REGISTRY_CONCAT(a, b) ENGINE_REGISTRY_CONCAT_(a, b)
#define ENGINE_COMPONENT(Type, fullName)                                                    \
    [[maybe_unused]] static const auto ENGINE_REGISTRY_CONCAT(engineComponent_, __LINE__) = \
        ::engine::DefineComponent<Type>(fullName)
#define ENGINE_ENUM(Type, name)                                                        \
    [[maybe_unused]] static const auto ENGINE_REGISTRY_CONCAT(engineEnum_, __LINE__) = \
        ::engine::DefineEnum<Type>(name)
#define ENGINE_RECORD(Type, name)                                                        \
    [[maybe_unused]] static const auto ENGINE_REGISTRY_CONCAT(engineRecord_, __LINE__) = \
        ::engine::DefineRecord<Type>(name)
