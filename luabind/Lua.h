#pragma once
// The Lua 5.1 C API, with C linkage. Host code rarely needs it: the binding layer's own
// types (State, Function, Table, Class) cover registration and calls.

#include <lua.hpp>
