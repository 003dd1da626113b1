/*
 * Carries a received packet as an event and turns MessagePack values into host values. Init fills
 * the event and derives its type text from the command, and Clear empties it for reuse. Convert
 * works separately from that state: it walks a msgpack object recursively, using KeyText and
 * FloatText to give every map key a text form.
 */
#include "net/NetDataEvent.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <unordered_map>

namespace Solvane::Events {

using Solvane::Net::Bytes;
using Solvane::Net::NetArray;
using Solvane::Net::NetDictionary;
using Solvane::Net::NetEntry;
using Solvane::Net::NetValue;

namespace {

// The shortest form of a double takes at most 24 characters, so the buffer suffices. to_chars
// writes no terminator, hence the string is built from both ends; 1.0 gives "1".
std::string FloatText(double value) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    return std::string(text, end);
}

std::string KeyText(const msgpack::object& key) {
    switch (key.type) {
        case msgpack::type::STR:
            return std::string(key.via.str.ptr, key.via.str.size);
        case msgpack::type::BIN:
            return std::string(key.via.bin.ptr, key.via.bin.size);
        case msgpack::type::POSITIVE_INTEGER:
            return std::to_string(key.via.u64);
        case msgpack::type::NEGATIVE_INTEGER:
            return std::to_string(key.via.i64);
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64:
            // msgpack keeps a 32-bit float widened to double, so a float32 key of 0.1 reads
            // "0.10000000149011612".
            return FloatText(key.via.f64);
        case msgpack::type::BOOLEAN:
            return key.via.boolean ? "true" : "false";
        case msgpack::type::NIL:
            return "";
        default: {
            // Arrays, maps and ext values used as keys end up here.
            std::ostringstream printed;
            printed << key;
            return printed.str();
        }
    }
}

}  // namespace

NetDataEvent& NetDataEvent::Init(std::int32_t cmd, std::int32_t stamp, std::optional<Bytes> body) {
    _cmd = cmd;
    _stamp = stamp;
    body_str = std::move(body);
    type = TypeOf(cmd);
    return *this;
}

// _cmd and _stamp keep their old values until the next Init, so they mean nothing on a cleared
// event.
void NetDataEvent::Clear() {
    Event::Clear();
    body_str.reset();
}

std::string NetDataEvent::TypeOf(std::int32_t cmd) {
    char text[16];
    // Eight digits and the terminator are the most this writes; -1 gives "FFFFFFFF".
    std::snprintf(text, sizeof(text), "%04X",
                  static_cast<unsigned>(static_cast<std::uint32_t>(cmd)));
    return text;
}

// Text and bytes are copied, so the result stays valid after the msgpack handle is gone. The
// recursion goes as deep as the value is nested.
NetValue NetDataEvent::Convert(const msgpack::object& value) {
    switch (value.type) {
        case msgpack::type::NIL:
            return {nullptr};
        case msgpack::type::BOOLEAN:
            return {value.via.boolean};
        case msgpack::type::POSITIVE_INTEGER:
            // 9223372036854775807 still becomes an int64; one more stays unsigned, as the cast
            // would turn it negative.
            if (value.via.u64 >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return {value.via.u64};
            }
            return {static_cast<std::int64_t>(value.via.u64)};
        case msgpack::type::NEGATIVE_INTEGER:
            return {value.via.i64};
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64:
            return {value.via.f64};
        case msgpack::type::STR:
            return {std::string(value.via.str.ptr, value.via.str.size)};
        case msgpack::type::BIN: {
            const auto* data = reinterpret_cast<const std::uint8_t*>(value.via.bin.ptr);
            return {Bytes(data, data + value.via.bin.size)};
        }
        case msgpack::type::EXT: {
            const auto* data = reinterpret_cast<const std::uint8_t*>(value.via.ext.data());
            // The ext type number is dropped, leaving a value that looks like plain bytes.
            return {Bytes(data, data + value.via.ext.size)};
        }
        case msgpack::type::ARRAY: {
            NetArray items;
            items.reserve(value.via.array.size);
            for (std::uint32_t i = 0; i < value.via.array.size; ++i) {
                items.push_back(Convert(value.via.array.ptr[i]));
            }
            return {std::move(items)};
        }
        case msgpack::type::MAP: {
            NetDictionary entries;
            entries.reserve(value.via.map.size);
            // Maps each key text to its index in entries, which avoids a search through the list
            // for every pair.
            std::unordered_map<std::string, std::size_t> placeOf;
            for (std::uint32_t i = 0; i < value.via.map.size; ++i) {
                const msgpack::object_kv& pair = value.via.map.ptr[i];
                std::string key = KeyText(pair.key);
                // Keys are compared as text, so 1, 1.0 and "1" share one entry. The key is copied
                // here because it is moved into the entry below; entries.size() is the index that
                // entry will take.
                auto [place, added] = placeOf.try_emplace(key, entries.size());
                if (added) {
                    entries.push_back(NetEntry{std::move(key), Convert(pair.val)});
                } else {
                    // {"a": 1, "b": 2, "a": 3} ends as a = 3, b = 2.
                    entries[place->second].value = Convert(pair.val);
                }
            }
            return {std::move(entries)};
        }
    }
    // Reached for a type that none of the cases names; it becomes null.
    return {nullptr};
}

}  // namespace Solvane::Events
