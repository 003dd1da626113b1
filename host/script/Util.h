#pragma once
// The scripts' utility class "Util". Only its script class exists so far: the extra binding
// (LuaBindEx) adds GetPosition to it; the utility operations join it as they are built.

class Util {
public:
    Util() = delete;
};
