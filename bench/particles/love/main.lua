-- The particle benchmark of bench/particles: love DIR PER_STEP LIFE_STEPS [SEED]. One ParticleSystem
-- set up as the runner's: a stream of PER_STEP particles a frame living LIFE_STEPS frames, a disk of the
-- same picture moving in a random direction under gravity, shrinking, from yellow to red and fading,
-- drawn additively. Each frame advances the system by one step of 1/60 s, so the runner's per-step
-- figures become per-second ones here. Prints the time of the timed frames, measured between the
-- updates of two frames as the runner measures it.
local common = require("common")
local WARMUP, TIMED = 150, 300
local STEP = 1 / 60
local ps, perStep, lifeSteps
local clock = common.frame_clock(WARMUP, TIMED, function() return "particles=" .. ps:getCount() end)

function love.load(args)
    perStep = tonumber(args[1]) or 200
    lifeSteps = tonumber(args[2]) or 100
    love.math.setRandomSeed(tonumber(args[3]) or 12345)
    local image = love.graphics.newImage("disk.png")
    image:setFilter("linear", "linear")
    ps = love.graphics.newParticleSystem(image, perStep * lifeSteps)
    ps:setPosition(400, 300)
    ps:setEmissionArea("uniform", 20, 20)
    ps:setEmissionRate(perStep / STEP)
    ps:setParticleLifetime(lifeSteps * STEP)
    ps:setDirection(0)
    ps:setSpread(2 * math.pi)
    ps:setSpeed(1 / STEP, 3 / STEP)
    ps:setLinearAcceleration(0, 0.05 / STEP / STEP, 0, 0.05 / STEP / STEP)
    ps:setSizes(0.2, 0.2 - 0.001 * lifeSteps)
    ps:setColors(1, 1, 0, 1, 1, 128 / 255, 0, 0.6, 1, 0, 0, 0)
    love.graphics.setBackgroundColor(0x20 / 255, 0x28 / 255, 0x40 / 255)
    common.report_renderer()
end

function love.update(dt)
    clock()
    ps:update(STEP)
end

function love.draw()
    love.graphics.setBlendMode("add")
    love.graphics.draw(ps)
    love.graphics.setBlendMode("alpha")
end

-- LÖVE's own loop without its nap after each frame (peers/love/common.lua).
love.run = common.run
