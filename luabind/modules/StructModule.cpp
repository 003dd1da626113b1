// The "struct" module: struct.pack(format, ...), struct.unpack(format, data [, position])
// and struct.size(format).
//
// Format: "<" little endian, ">" big endian, "![n]" maximum alignment n (a power of two;
// alone: the native 8), "x" one padding byte, "b"/"B" signed/unsigned char, "h"/"H" short,
// "l"/"L" long (8 bytes), "T" size_t (8), "i[n]"/"I[n]" integer of n bytes (1 to 8, default
// 4), "f" float, "d" double, "s" zero-terminated string, "c[n]" n characters (1 when n is
// absent; "c0" packs the whole string and unpacks the rest of the data). Spaces are ignored.
// Items are aligned to min(size, maximum alignment) from the start of the data; the
// default maximum alignment is 1 (packed). Bad formats, bad values and short data raise
// Lua errors. Integers pack modulo 2^(8n); unpack answers numbers and the next position.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "luabind/Stack.h"
#include "luabind/detail/Registry.h"

namespace luabind::detail {

namespace {

constexpr int kNativeAlign = 8;
constexpr int kMaxIntSize = 8;
constexpr std::size_t kMaxCount = 1u << 30;

// A cursor over the format text plus the modes read so far. The pointers borrow the format's
// bytes. A mode stays in force until another option changes it, so "<i2>i2" handles its first
// integer little endian and its second big endian.
struct Format {
    const char* p;
    const char* end;
    bool little = true;
    int align = 1;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A count after an option letter, or def when none is written.
std::size_t ReadNumber(Format& f, std::size_t def) {
    // A written 0 is not a missing number: "c0" yields 0 and "c" yields def, and the callers rely
    // on that difference.
    if (f.p == f.end || !IsDigit(*f.p))
        return def;
    std::size_t n = 0;
    while (f.p != f.end && IsDigit(*f.p)) {
        n = n * 10 + static_cast<std::size_t>(*f.p++ - '0');
        // Tested after each digit, so n is at most 2^30 before the next multiplication and cannot
        // wrap a 64-bit size_t, however many digits follow.
        if (n > kMaxCount)
            throw Error("count in format too large");
    }
    return n;
}

struct Item {
    char option;
    std::size_t size;  // bytes; 0 for "s" and "c0"
};

// Reads the next data item, applying byte-order and alignment options on the way. False at
// the end of the format.
bool NextItem(Format& f, Item& item) {
    while (f.p != f.end) {
        char opt = *f.p++;
        switch (opt) {
            // Here continue resumes the while loop, so a mode option yields no item. Options after
            // the last item are still read and checked before the function answers false.
            case ' ':
                continue;
            case '<':
                f.little = true;
                continue;
            case '>':
                f.little = false;
                continue;
            case '!': {
                std::size_t a = ReadNumber(f, kNativeAlign);
                // a & (a - 1) clears the lowest set bit, leaving 0 only for a power of two: 8 & 7
                // is 0, but 6 & 5 is 4. Zero would pass that test, hence the separate one.
                if (a == 0 || (a & (a - 1)) != 0)
                    throw Error("alignment " + std::to_string(a) + " is not a power of 2");
                // The cap keeps the cast within int and changes no layout, because the items that
                // Padding aligns are at most 8 bytes long.
                f.align = static_cast<int>(std::min<std::size_t>(a, 64));
                continue;
            }
            case 'x':
                item = {opt, 1};
                return true;
            case 'b':
            case 'B':
                item = {opt, 1};
                return true;
            case 'h':
            case 'H':
                item = {opt, 2};
                return true;
            case 'l':
            case 'L':
                item = {opt, sizeof(long)};
                return true;
            case 'T':
                item = {opt, sizeof(std::size_t)};
                return true;
            case 'i':
            case 'I': {
                std::size_t n = ReadNumber(f, sizeof(int));
                // PutInteger's byte array and the shifts in both integer functions depend on this
                // range.
                if (n < 1 || n > kMaxIntSize)
                    throw Error("integral size " + std::to_string(n) +
                                " is out of the range 1 to " + std::to_string(kMaxIntSize));
                item = {opt, n};
                return true;
            }
            case 'f':
                item = {opt, sizeof(float)};
                return true;
            case 'd':
                item = {opt, sizeof(double)};
                return true;
            case 's':
                item = {opt, 0};
                return true;
            case 'c':
                item = {opt, ReadNumber(f, 1)};
                return true;
            default:
                throw Error(std::string("invalid format option '") + opt + "'");
        }
    }
    return false;
}

// The zero bytes needed before item at offset. Pack, Unpack and Size all call it with their
// running offset, which keeps their layouts identical.
std::size_t Padding(std::size_t offset, const Format& f, const Item& item) {
    if (item.size == 0 || item.option == 'c' || item.option == 's' || item.option == 'x')
        return 0;
    std::size_t a = std::min<std::size_t>(item.size, static_cast<std::size_t>(f.align));
    if ((a & (a - 1)) != 0)
        return 0;  // e.g. "i3" under "!4": no natural alignment
    // With a = 4, offset 5 gives 4 - 1 = 3 bytes of padding. At offset 8 the subtraction gives 4,
    // and the last mask turns that into 0.
    return (a - (offset & (a - 1))) & (a - 1);
}

bool IsInteger(char option) {
    // strchr also matches the terminating zero of its string, but NextItem throws on a zero byte
    // in the format, so none arrives here.
    return std::strchr("bBhHlLTiI", option) != nullptr;
}

bool IsSigned(char option) {
    return option == 'b' || option == 'h' || option == 'l' || option == 'i';
}

double NumberArg(lua_State* L, int arg) {
    // The type itself is tested, so a numeric string such as "12" is refused, as is a missing
    // argument.
    if (lua_type(L, arg) != LUA_TNUMBER)
        throw Error("bad argument #" + std::to_string(arg) + " to 'pack' (number expected, got " +
                    TypeNameAt(L, arg) + ")");
    return lua_tonumber(L, arg);
}

void PutInteger(std::string& out, double value, const Item& item, bool little) {
    if (!std::isfinite(value))
        throw Error("integer to pack is not finite");
    double t = std::trunc(value);
    // Accepts -2^63 up to, but not including, 2^64, which covers signed and unsigned 8-byte
    // values. Outside it the casts below would be undefined.
    if (!(t >= -9223372036854775808.0 && t < 18446744073709551616.0))
        throw Error("integer to pack is out of range");
    // A negative double may not be cast straight to an unsigned type, so it goes through int64_t,
    // which gives two's complement bits: -1 becomes all ones.
    std::uint64_t bits = t < 0 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(t))
                               : static_cast<std::uint64_t>(t);
    char bytes[kMaxIntSize];
    for (std::size_t i = 0; i < item.size; ++i) {
        // Takes the bytes from the lowest up and drops those above item.size: 300 (0x12C) packed
        // as "b" leaves 0x2C, which is 44.
        char b = static_cast<char>((bits >> (8 * i)) & 0xff);
        bytes[little ? i : item.size - 1 - i] = b;
    }
    out.append(bytes, item.size);
}

// Rebuilds the value lowest byte first, mirroring PutInteger. The result is a double, so 8-byte
// integers beyond 2^53 may be rounded.
double GetInteger(const char* data, const Item& item, bool little) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < item.size; ++i) {
        auto b = static_cast<unsigned char>(data[little ? i : item.size - 1 - i]);
        bits |= static_cast<std::uint64_t>(b) << (8 * i);
    }
    if (IsSigned(item.option)) {
        // Extends the sign of a short value: 0xFFFE read as "h" has bit 15 set, so the bits above
        // it are filled and the result is -2. Size 8 needs no filling, and a shift by 64 would be
        // undefined.
        if (item.size < 8 && (bits >> (8 * item.size - 1)) & 1)
            bits |= ~0ull << (8 * item.size);
        return static_cast<double>(static_cast<std::int64_t>(bits));
    }
    return static_cast<double>(bits);
}

// Copies the value's own bytes and reverses them for big endian, so the host is taken to be little
// endian. 1.0f gives 00 00 80 3F, or 3F 80 00 00 after the swap.
template <class F>
void PutFloat(std::string& out, F value, bool little) {
    char bytes[sizeof(F)];
    std::memcpy(bytes, &value, sizeof(F));
    if (!little)
        for (std::size_t i = 0; i < sizeof(F) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(F) - 1 - i]);
    out.append(bytes, sizeof(F));
}

template <class F>
F GetFloat(const char* data, bool little) {
    char bytes[sizeof(F)];
    std::memcpy(bytes, data, sizeof(F));
    if (!little)
        for (std::size_t i = 0; i < sizeof(F) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(F) - 1 - i]);
    F value;
    std::memcpy(&value, bytes, sizeof(F));
    return value;
}

// The view points into the Lua string at index 1, so that argument must stay on the stack while
// the format is being read.
std::string_view FormatArg(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING)
        throw Error("bad argument #1 (format string expected, got " + TypeNameAt(L, 1) + ")");
    std::size_t n = 0;
    const char* s = lua_tolstring(L, 1, &n);
    return std::string_view(s, n);
}

int Pack(lua_State* L) {
    std::string_view format = FormatArg(L);
    Format f{format.data(), format.data() + format.size()};
    std::string out;
    int arg = 2;
    Item item{};
    while (NextItem(f, item)) {
        // The offset is the size of the output so far, so the padding must be appended before the
        // item's own bytes.
        out.append(Padding(out.size(), f, item), '\0');
        if (IsInteger(item.option)) {
            PutInteger(out, NumberArg(L, arg++), item, f.little);
        } else if (item.option == 'x') {
            out.push_back('\0');
        } else if (item.option == 'f') {
            double d = NumberArg(L, arg++);
            PutFloat<float>(out, ToFloat(d), f.little);
        } else if (item.option == 'd') {
            PutFloat<double>(out, NumberArg(L, arg++), f.little);
        } else {  // 'c' or 's'
            // Numbers are accepted too: lua_tolstring turns the argument into a string in its
            // stack slot.
            if (lua_type(L, arg) != LUA_TSTRING && lua_type(L, arg) != LUA_TNUMBER)
                throw Error("bad argument #" + std::to_string(arg) +
                            " to 'pack' (string expected, got " + TypeNameAt(L, arg) + ")");
            std::size_t n = 0;
            const char* s = lua_tolstring(L, arg++, &n);
            if (item.option == 's') {
                // Unpack ends an "s" item at the first zero, so a string with a zero inside would
                // come back cut short.
                if (std::memchr(s, '\0', n))
                    throw Error("string to pack with 's' contains zeros");
                out.append(s, n);
                out.push_back('\0');
            } else {
                // "c0" takes the whole string. With "c3", "hello" packs as "hel", while "hi" is
                // refused rather than padded.
                std::size_t size = item.size == 0 ? n : item.size;
                if (n < size)
                    throw Error("string too short to pack");
                out.append(s, size);
            }
        }
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int Unpack(lua_State* L) {
    std::string_view format = FormatArg(L);
    if (lua_type(L, 2) != LUA_TSTRING)
        throw Error("bad argument #2 to 'unpack' (string expected, got " + TypeNameAt(L, 2) + ")");
    std::size_t length = 0;
    const char* data = lua_tolstring(L, 2, &length);
    std::size_t pos = 0;
    if (lua_gettop(L) >= 3 && !lua_isnil(L, 3)) {
        if (lua_type(L, 3) != LUA_TNUMBER)
            throw Error("bad argument #3 to 'unpack' (number expected)");
        double start = lua_tonumber(L, 3);
        // Written as a negated range so that NaN fails as well. Length + 1 is allowed and means
        // that nothing is left to read.
        if (!(start >= 1 && start <= static_cast<double>(length) + 1))
            throw Error("offset must be 1 <= i <= #data + 1");
        // Converts Lua's 1-based position to an offset and drops any fraction. Padding still
        // counts from the start of the data, not from this position.
        pos = static_cast<std::size_t>(start) - 1;
    }
    Format f{format.data(), format.data() + format.size()};
    Item item{};
    int results = 0;
    while (NextItem(f, item)) {
        pos += Padding(pos, f, item);
        std::size_t size = item.size;
        if (item.option == 'c' && size == 0)
            size = pos <= length ? length - pos : 0;
        if (item.option == 's') {
            const void* zero = pos < length ? std::memchr(data + pos, '\0', length - pos) : nullptr;
            if (!zero)
                throw Error("unfinished string in data");
            // Counts the terminator, so pos moves past it below, while the pushed string leaves it
            // out.
            size = static_cast<std::size_t>(static_cast<const char*>(zero) - (data + pos)) + 1;
        }
        // Padding may have moved pos beyond the end, so pos is compared first; otherwise length -
        // pos would wrap to a huge number.
        if (pos > length || size > length - pos)
            throw Error("data string too short");
        // Repeated for each item because the results stay on the stack until the function returns,
        // and their number depends on the format.
        CheckStack(L, 2);
        if (IsInteger(item.option)) {
            lua_pushnumber(L, GetInteger(data + pos, item, f.little));
            ++results;
        } else if (item.option == 'f') {
            lua_pushnumber(L, GetFloat<float>(data + pos, f.little));
            ++results;
        } else if (item.option == 'd') {
            lua_pushnumber(L, GetFloat<double>(data + pos, f.little));
            ++results;
        } else if (item.option == 'c') {
            lua_pushlstring(L, data + pos, size);
            ++results;
        } else if (item.option == 's') {
            lua_pushlstring(L, data + pos, size - 1);
            ++results;
        }
        pos += size;
    }
    CheckStack(L, 1);
    // The next position is 1-based and can be passed back as the third argument: reading "i2" from
    // the start answers the value and 3.
    lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
    return results + 1;
}

int Size(lua_State* L) {
    std::string_view format = FormatArg(L);
    Format f{format.data(), format.data() + format.size()};
    Item item{};
    std::size_t total = 0;
    while (NextItem(f, item)) {
        // A size of 0 marks "s" and "c0", whose lengths depend on the data.
        if (item.size == 0)
            throw Error("options 'c0' - 's' have undefined sizes");
        total += Padding(total, f, item) + item.size;
    }
    lua_pushnumber(L, static_cast<lua_Number>(total));
    return 1;
}

// Adapts a body that throws C++ exceptions to a Lua C function. A body answers its result count,
// which is never negative, so a negative n can stand for failure. RaisePending runs after the
// body's locals are gone.
template <int (*Body)(lua_State*)>
int Guarded(lua_State* L) {
    int n = GuardedCall([L] { return Body(L); });
    return n >= 0 ? n : RaisePending(L);
}

}  // namespace

int OpenStruct(lua_State* L) {
    const luaL_Reg functions[] = {
        {"pack", &Guarded<&Pack>},
        {"unpack", &Guarded<&Unpack>},
        {"size", &Guarded<&Size>},
        {nullptr, nullptr},
    };
    // With a null name, luaL_register fills the table on top of the stack, so the table must be
    // pushed first.
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    return 1;
}

}  // namespace luabind::detail
