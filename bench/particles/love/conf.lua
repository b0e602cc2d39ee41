-- The window and modules every LÖVE side of our benchmarks uses (peers/love/common.lua).
function love.conf(t)
    require("common").window(t, "particles")
end
