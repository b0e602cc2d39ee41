-- What the LÖVE sides of the drawing benchmarks share; benchlib.love_game copies it beside their
-- main.lua. Each side's conf.lua calls window, its main.lua names the renderer, times its frames with
-- frame_clock and takes run as its loop.
local common = {}

-- The same window as the runner's room: 800 x 600, unsynchronised; modules the benchmarks do not use
-- stay off.
function common.window(t, name)
    t.identity = name
    t.window.title = name
    t.window.width = 800
    t.window.height = 600
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.touch = false
    t.modules.video = false
end

-- Names the renderer on standard error, so that the run shows what drew.
function common.report_renderer()
    local name, version, vendor, device = love.graphics.getRendererInfo()
    io.stderr:write(string.format("love renderer: %s %s %s\n", name, version, device))
end

-- A clock for love.update to call first each frame: after warmup frames it starts, and at the update
-- after timed more it prints what the line is about (what(), such as "bunnies=1000"), the timed frames
-- and their time, and ends the game. Measured between the updates of two frames, as the runner
-- measures it.
function common.frame_clock(warmup, timed, what)
    local frame, started = 0, 0
    return function()
        frame = frame + 1
        if frame == warmup + 1 then
            started = love.timer.getTime()
        elseif frame == warmup + timed + 1 then
            io.write(string.format("%s frames=%d elapsed_ms=%.3f\n", what(), timed,
                                   (love.timer.getTime() - started) * 1000))
            io.flush()
            love.event.quit()
        end
    end
end

-- LÖVE's own loop without its one-millisecond nap after each frame: neither side waits between
-- frames.
function common.run()
    love.load(love.arg.parseGameArguments(arg), arg)
    love.timer.step()
    return function()
        love.event.pump()
        for name, a, b, c, d, e, f in love.event.poll() do
            if name == "quit" then return a or 0 end
            love.handlers[name](a, b, c, d, e, f)
        end
        love.update(love.timer.step())
        love.graphics.origin()
        love.graphics.clear(love.graphics.getBackgroundColor())
        love.draw()
        love.graphics.present()
    end
end

return common
