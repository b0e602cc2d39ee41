local function add4(a, b, c, d) return a + b + c + d end
local s = 0
for i = 0, 2999999 do s = add4(s, i, 1, 2) % 1000003 end
print(string.format("%d", s))
