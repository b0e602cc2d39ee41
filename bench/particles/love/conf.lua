-- The same window as the runner's room: 800 x 600, unsynchronised; modules the benchmark does not use
-- stay off.
function love.conf(t)
    t.identity = "particles"
    t.window.title = "particles"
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
