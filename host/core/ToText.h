#pragma once
// The text form of a value, used wherever the host writes "an object as its text" (log
// arguments, StringUtil::Append): texts as they are; an absent value (null pointer,
// empty optional) as empty text; bool as "True"/"False"; numbers in their shortest
// round-trip decimal form ("0.5", "120"); enums by the member name that a NameOf
// function (found by argument-dependent lookup) gives, else by number; objects by
// their ToString() member, exceptions by what(), anything else through operator<<.

#include <charconv>
#include <cmath>
#include <concepts>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace Core {

// Values that are text already: strings, string views, character arrays and pointers.
template <class T>
concept TextLike = std::convertible_to<const T&, std::string_view> &&
    !std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t>;

namespace detail {

template <class T>
concept HasNameOf = requires(const T& v) {
    { NameOf(v) } -> std::convertible_to<std::string_view>;
};
template <class T>
concept HasToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept Streamable = requires(std::ostream& out, const T& v) {
    out << v;
};

template <class T>
struct IsSmartPointer : std::false_type {};
template <class T, class D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class Number>
std::string NumberText(Number value) {
    if constexpr (std::is_floating_point_v<Number>) {
        if (std::isnan(value))
            return "NaN";
        if (std::isinf(value))
            return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace detail

template <class T>
std::string ToText(const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, std::nullptr_t>) {
        return {};
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        return value == nullptr ? std::string() : std::string(value);
    } else if constexpr (TextLike<V>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<V, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<V, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_arithmetic_v<V>) {
        return detail::NumberText(value);
    } else if constexpr (std::is_enum_v<V>) {
        if constexpr (detail::HasNameOf<V>)
            return std::string(NameOf(value));
        else
            return detail::NumberText(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_pointer_v<V> || detail::IsSmartPointer<V>::value) {
        return value ? ToText(*value) : std::string();
    } else if constexpr (detail::IsOptional<V>::value) {
        return value ? ToText(*value) : std::string();
    } else if constexpr (detail::HasToString<V>) {
        return std::string(value.ToString());
    } else if constexpr (std::is_base_of_v<std::exception, V>) {
        return value.what();
    } else {
        static_assert(detail::Streamable<V>, "no text form for this type");
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

}  // namespace Core
