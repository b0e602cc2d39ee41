-- The bunnymark of bench/sprites: love DIR N [SEED]. Prints the time of the timed frames, measured as
-- the runner measures it, between the updates of two frames.
local WARMUP, TIMED = 60, 300
local bunnies = {}
local count, image, rng
local frame, started = 0, 0

function love.load(args)
    count = tonumber(args[1]) or 1000
    rng = love.math.newRandomGenerator(tonumber(args[2]) or 12345)
    love.graphics.setDefaultFilter("nearest", "nearest")
    image = love.graphics.newImage("bunny.png")
    love.graphics.setBackgroundColor(0x20 / 255, 0x28 / 255, 0x40 / 255)
    for i = 1, count do
        bunnies[i] = {
            x = rng:random() * (800 - 32),
            y = rng:random() * (600 - 32),
            vx = rng:random() * 10 - 5,
            vy = rng:random() * 10 - 5,
        }
    end
    local name, version, vendor, device = love.graphics.getRendererInfo()
    io.stderr:write(string.format("love renderer: %s %s %s\n", name, version, device))
end

function love.update(dt)
    frame = frame + 1
    if frame == WARMUP + 1 then
        started = love.timer.getTime()
    elseif frame == WARMUP + TIMED + 1 then
        io.write(string.format("bunnies=%d frames=%d elapsed_ms=%.3f\n", count, TIMED,
                               (love.timer.getTime() - started) * 1000))
        io.flush()
        love.event.quit()
    end
    for i = 1, count do
        local b = bunnies[i]
        b.vy = b.vy + 0.5
        b.x = b.x + b.vx
        b.y = b.y + b.vy
        if b.x > 768 then
            b.x = 768
            b.vx = -b.vx
        elseif b.x < 0 then
            b.x = 0
            b.vx = -b.vx
        end
        if b.y > 568 then
            b.y = 568
            b.vy = -0.85 * b.vy
            if rng:random() > 0.5 then b.vy = b.vy - rng:random() * 6 end
        elseif b.y < 0 then
            b.y = 0
            b.vy = 0
        end
    end
end

function love.draw()
    local draw = love.graphics.draw
    for i = 1, count do
        local b = bunnies[i]
        draw(image, b.x, b.y)
    end
end

-- LÖVE's own loop without its one-millisecond nap after each frame: neither side waits between
-- frames.
function love.run()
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
