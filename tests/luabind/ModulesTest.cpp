// The built-in modules: struct, pb, cjson, cjson.safe, lpeg (and re), socket.

#include <fstream>
#include <iterator>

#include "tests/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

using ModulesTest = LuaTest;

// Scripts load the built-in modules with require and check them with their own asserts, so a wrong
// result fails the Run that holds it. Errors are checked in the way each module reports them:
// struct raises, which RunFailing turns into logged text, while pb returns nil and a message. The
// pb test first hands a descriptor file to the script through a global, and the last test replaces
// the fixture's state to open the libraries with other options.
TEST_F(ModulesTest, StructPacksTheFormatLetters) {
    // Rows hold a format, its values and the packed bytes in hex. '<' puts the low byte first, so
    // 1 as 'i' is 01000000, and '>' gives 00000001. Padding appears only with '!': '<!4 b i' fills
    // three bytes after b so that i starts at offset 4, while '< b h' packs tightly. unpack adds
    // the next position after the values: 'ab' and its zero take three bytes, so it answers 4. The
    // size check swaps 's' and 'c0' for 'c3', because their length depends on the data. '<i h d'
    // is 4 + 2 + 8 = 14.
    Run(R"(
        local struct = require 'struct'
        local function hex(s) return (s:gsub('.', function(c) return string.format('%02x', c:byte()) end)) end
        local cases = {
            {'<i', {1}, '01000000'}, {'>i', {1}, '00000001'}, {'<h', {-2}, 'feff'},
            {'>H', {0xabcd}, 'abcd'}, {'b', {-1}, 'ff'}, {'B', {255}, 'ff'},
            {'<i2', {0x1234}, '3412'}, {'>I3', {0x010203}, '010203'},
            {'<l', {1}, '0100000000000000'}, {'>L', {2}, '0000000000000002'},
            {'<T', {3}, '0300000000000000'}, {'<d', {1.5}, '000000000000f83f'},
            {'>f', {1.5}, '3fc00000'}, {'s', {'ab'}, '616200'}, {'c3', {'abcdef'}, '616263'},
            {'c0', {'xyz'}, '78797a'}, {'<!4 b i', {1, 2}, '0100000002000000'},
            {'<bxh', {1, 2}, '01000200'}, {'< b h', {1, 2}, '010200'},
            {'>!2 b h', {1, 2}, '01000002'}, {'<I', {0xffffffff}, 'ffffffff'},
            {'<i', {-1}, 'ffffffff'}, {'<i8', {-2}, 'feffffffffffffff'},
        }
        for _, c in ipairs(cases) do
            local packed = struct.pack(c[1], unpack(c[2]))
            assert(hex(packed) == c[3], c[1] .. ' packed ' .. hex(packed))
            local back = {struct.unpack(c[1], packed)}
            assert(back[#back] == #packed + 1, c[1] .. ' next position')
            assert(struct.size(c[1]:gsub('c0', 'c3'):gsub('s', 'c3')) ~= nil)
        end
        assert(struct.unpack('<I', struct.pack('<I', 0xffffffff)) == 0xffffffff)
        assert(struct.unpack('<i', struct.pack('<i', -7)) == -7)
        local s, nextPos = struct.unpack('s', 'ab\0cd')
        assert(s == 'ab' and nextPos == 4)
        local rest = struct.unpack('c0', 'hello')
        assert(rest == 'hello')
        local h, after = struct.unpack('<h', 'xx\2\0', 3)
        assert(h == 2 and after == 5)
        assert(struct.size('<i h d') == 14 and struct.size('!8 b d') == 16)
        assert(struct.unpack('>d', struct.pack('>d', 0.1)) == 0.1)
    )");
    // Pairs of a chunk that must raise and a fragment of its message. They cover bad formats, such
    // as an unknown letter, an alignment of 3 or a size asked for 's', and bad data, such as text
    // that is too short, NaN from 0/0, or start position 9 in a string of four bytes. In 'a\\0b'
    // the doubled backslash leaves the zero byte for Lua to make, as a real one would cut the C
    // string short.
    const std::pair<const char*, const char*> errors[] = {
        {"require('struct').pack('q', 1)", "invalid format option 'q'"},
        {"require('struct').unpack('<i', 'ab')", "data string too short"},
        {"require('struct').unpack('s', 'ab')", "unfinished string in data"},
        {"require('struct').pack('!3 b', 1)", "alignment 3 is not a power of 2"},
        {"require('struct').size('s')", "undefined sizes"},
        {"require('struct').size('c0')", "undefined sizes"},
        {"require('struct').pack('i9', 1)", "integral size 9"},
        {"require('struct').pack('i', 'x')", "number expected, got string"},
        {"require('struct').pack('i', 0/0)", "not finite"},
        {"require('struct').pack('c5', 'ab')", "string too short"},
        {"require('struct').pack('s', 'a\\0b')", "contains zeros"},
        {"require('struct').unpack('i', 'abcd', 9)", "offset must be"},
        {"require('struct').pack(5)", "format string expected"},
    };
    // RunFailing clears the log before each chunk, so the text searched is this chunk's own error,
    // and the LastError printed on a mismatch is the same one.
    for (const auto& [code, error] : errors)
        EXPECT_NE(RunFailing(code).find(error), std::string::npos) << code << ": " << LastError();
}

TEST_F(ModulesTest, PbRoundTripsThroughADescriptorSet) {
    // Binary mode keeps the bytes as they are on platforms that would otherwise translate line
    // ends.
    std::ifstream in(LUABIND_TEST_DESCRIPTORS, std::ios::binary);
    // Ends the test with the path in the message if the file cannot be opened, instead of going on
    // with an empty descriptor set.
    ASSERT_TRUE(in) << LUABIND_TEST_DESCRIPTORS;
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named descriptors.
    std::string descriptors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(state().Set("descriptors", descriptors));
    // big goes in and comes out as a decimal string because 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, while the small huge stays a number. An enum is accepted by name or
    // number and read back by name, so color = 2 returns as 'COLOR_BLUE'. Fields the message does
    // not know are dropped without an error, and an id of 0 reads back as nil. Since a failing
    // call returns two values, fails can take the call as its last argument and receive both
    // through '...'.
    Run(R"(
        local pb = require 'pb'
        assert(pb.load(descriptors) == true)
        assert(pb.load(descriptors) == true)   -- loading again keeps what is there
        local bytes = assert(pb.encode('solvane.test.Player', {
            name = 'ann', big = '9007199254740993', huge = 5, score = 1.5, ratio = 0.25,
            online = true, tags = {'a', 'b'}, delta = -5, position = {x = 3, y = 4},
            stats = {str = 5, dex = 7},
            items = {{id = 1, name = 'sword', counts = {1, 2, 3}, color = 'COLOR_RED', blob = '\0\1'},
                     {id = 2, color = 2}},
            unknownField = 'ignored',
        }))
        local p = assert(pb.decode('solvane.test.Player', bytes))
        assert(p.name == 'ann' and p.big == '9007199254740993' and p.huge == 5)
        assert(p.score == 1.5 and p.ratio == 0.25 and p.online == true and p.delta == -5)
        assert(#p.items == 2 and p.items[1].counts[3] == 3 and p.items[1].blob == '\0\1')
        assert(p.items[1].color == 'COLOR_RED' and p.items[2].color == 'COLOR_BLUE')
        assert(p.stats.dex == 7 and p.stats.str == 5 and p.position.x == 3 and p.tags[2] == 'b')
        assert(p.unknownField == nil)
        local empty = pb.decode('solvane.test.Item', pb.encode('solvane.test.Item', {}))
        assert(next(empty) == nil)                       -- only fields present on the wire
        assert(pb.decode('solvane.test.Item', pb.encode('solvane.test.Item', {id = 0})).id == nil)

        local function fails(fragment, ...)
            local value, err = ...
            assert(value == nil and type(err) == 'string' and err:find(fragment, 1, true),
                   tostring(err))
        end
        fails('cannot parse the descriptor set', pb.load('garbage\255'))
        fails("unknown message type 'solvane.test.Nope'", pb.encode('solvane.test.Nope', {}))
        fails("field 'solvane.test.Item.id': number expected, got string",
              pb.encode('solvane.test.Item', {id = 'x'}))
        fails('has no integer representation', pb.encode('solvane.test.Item', {id = 2^40}))
        fails("unknown enum value 'COLOR_GREEN'", pb.encode('solvane.test.Item', {color = 'COLOR_GREEN'}))
        fails('missing required fields: x', pb.encode('solvane.common.Point', {y = 1}))
        fails('not valid UTF-8', pb.encode('solvane.test.Item', {name = '\255'}))
        fails('cannot parse solvane.test.Item', pb.decode('solvane.test.Item', '\255\255\255'))
        fails('table expected', pb.encode('solvane.test.Item', 5))
        fails('message name expected', pb.decode(nil, ''))
        fails('bad decimal integer', pb.encode('solvane.test.Player', {big = '12x'}))
    )");
}

TEST_F(ModulesTest, JsonPatternsAndSocketsArePreloaded) {
    // cjson raises on bad input, hence the pcall, while cjson.safe returns nil and an error. The
    // socket part runs in one thread: port 0 lets the system choose a free port, getsockname tells
    // which, and connect can finish before accept because the listening socket queues the
    // connection. The timeouts of five seconds turn a lost message into a failure instead of a
    // hang. receive() reads a line and drops its end, so 'ping\n' arrives as 'ping'.
    Run(R"(
        local cjson = require 'cjson'
        assert(cjson.decode('{"a":[1,2,3]}').a[2] == 2 and cjson.encode({1, 2}) == '[1,2]')
        assert(not pcall(cjson.decode, '{bad'))
        local safe = require 'cjson.safe'
        local value, err = safe.decode('{bad')
        assert(value == nil and err)

        local lpeg = require 'lpeg'
        assert((lpeg.C(lpeg.R('az') ^ 1)):match('abc1') == 'abc')
        assert(require('re').match('hello', '{[a-z]+}') == 'hello')

        local socket = require 'socket'
        assert(type(socket.gettime()) == 'number')
        assert(require('socket.url').parse('http://h:1/p').port == '1')
        assert(require('mime').b64('hi') == 'aGk=')
        assert(type(require('ltn12').sink) == 'table' and type(require('socket.http').request) == 'function')
        local server = assert(socket.bind('127.0.0.1', 0))
        server:settimeout(5)
        local _, port = server:getsockname()
        local client = assert(socket.connect('127.0.0.1', port))
        client:settimeout(5)
        local conn = assert(server:accept())
        conn:settimeout(5)
        assert(client:send('ping\n'))
        assert(conn:receive() == 'ping')
        conn:close(); client:close(); server:close()
    )");
}

TEST_F(ModulesTest, TheSocketSwitchLeavesSocketsOut) {
    // SetUp has already opened the libraries with the default options, so the switch can be tried
    // only on a new state. The old one is destroyed before its successor is made.
    state_.reset();
    state_ = std::make_unique<luabind::State>();
    state().OpenLibraries(luabind::LibraryOptions{.socket = false});
    // The Preload calls for the two JSON modules were made on the state that is gone, which is why
    // cjson cannot be found here although other tests can load it.
    Run(R"(
        assert(not pcall(require, 'socket') and not pcall(require, 'socket.core'))
        assert(require('struct') and require('pb') and require('lpeg'))
        assert(not pcall(require, 'cjson'))   -- the JSON modules are opened separately
    )");
}

}  // namespace
}  // namespace luabind_test
