-- The bunnymark of bench/sprites: love DIR N [SEED]. Prints the time of the timed frames, measured as
-- the runner measures it, between the updates of two frames.
local common = require("common")
local WARMUP, TIMED = 60, 300
local bunnies = {}
local count, image, rng
local clock = common.frame_clock(WARMUP, TIMED, function() return "bunnies=" .. count end)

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
    common.report_renderer()
end

function love.update(dt)
    clock()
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

-- LÖVE's own loop without its nap after each frame (peers/love/common.lua).
love.run = common.run
