-- The content version the scripts report: the packaged scripts are version 1; the demo's
-- first update package replaces this file (publisher/update1/Lua/Version.lua).
CONTENT_VERSION = 1
