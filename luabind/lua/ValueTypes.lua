-- The script side of the value types: one metatable per type, also the type's table
-- (Vector3.New(1, 2, 3) or Vector3(1, 2, 3)). The host reads and writes the number fields
-- raw; these tables add printing, equality and arithmetic. Returns the metatables by name.

local format, concat, sqrt = string.format, table.concat, math.sqrt
local setmetatable, rawget, type = setmetatable, rawget, type

local types = {}

local function define(name, fields, defaults)
    local T = {}
    T.__index = T
    local n = #fields
    function T.New(...)
        local args = {...}
        local v = {}
        for i = 1, n do
            local a = args[i]
            if a == nil then a = defaults[i] end
            v[fields[i]] = a
        end
        return setmetatable(v, T)
    end
    function T.__tostring(v)
        local parts = {}
        for i = 1, n do parts[i] = format("%.3f", rawget(v, fields[i]) or 0) end
        return name .. "(" .. concat(parts, ", ") .. ")"
    end
    function T.__eq(a, b)
        for i = 1, n do
            local f = fields[i]
            if rawget(a, f) ~= rawget(b, f) then return false end
        end
        return true
    end
    setmetatable(T, {__call = function(_, ...) return T.New(...) end})
    _G[name] = T
    types[name] = T
    return T
end

-- Component-wise arithmetic for the vector-like types.
local function arithmetic(T, fields)
    local n = #fields
    local function make(f)
        local v = {}
        for i = 1, n do v[fields[i]] = f(fields[i]) end
        return setmetatable(v, T)
    end
    function T.__add(a, b) return make(function(f) return a[f] + b[f] end) end
    function T.__sub(a, b) return make(function(f) return a[f] - b[f] end) end
    function T.__unm(a) return make(function(f) return -a[f] end) end
    function T.__mul(a, b)
        if type(a) == "number" then return make(function(f) return a * b[f] end) end
        if type(b) == "number" then return make(function(f) return a[f] * b end) end
        return make(function(f) return a[f] * b[f] end)
    end
    function T.__div(a, b)
        if type(b) == "number" then return make(function(f) return a[f] / b end) end
        return make(function(f) return a[f] / b[f] end)
    end
end

local function vector(name, fields)
    local T = define(name, fields, {0, 0, 0, 0})
    arithmetic(T, fields)
    function T.Dot(a, b)
        local s = 0
        for i = 1, #fields do s = s + a[fields[i]] * b[fields[i]] end
        return s
    end
    function T.Magnitude(v) return sqrt(T.Dot(v, v)) end
    function T.Distance(a, b) return T.Magnitude(a - b) end
    return T
end

vector("Vector2", {"x", "y"})
vector("Vector3", {"x", "y", "z"})
vector("Vector4", {"x", "y", "z", "w"})

local Color = define("Color", {"r", "g", "b", "a"}, {0, 0, 0, 1})
arithmetic(Color, {"r", "g", "b", "a"})

local Quaternion = define("Quaternion", {"x", "y", "z", "w"}, {0, 0, 0, 1})
function Quaternion.Identity() return Quaternion.New(0, 0, 0, 1) end
function Quaternion.__mul(a, b)
    return Quaternion.New(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
end

local Rect = define("Rect", {"x", "y", "width", "height"}, {0, 0, 0, 0})
function Rect.Contains(r, p)
    return p.x >= r.x and p.x < r.x + r.width and p.y >= r.y and p.y < r.y + r.height
end

return types
