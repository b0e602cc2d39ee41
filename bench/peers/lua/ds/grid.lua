-- A 1000 x 1000 grid: filled cell by cell, summed by 100 x 100 regions, and searched for its maximum.
local g = {}
for x = 0, 999 do
  local col = {}
  for y = 0, 999 do col[y] = (x * 7 + y * 3) % 1000 end
  g[x] = col
end
local total = 0
for x = 0, 999, 100 do
  for y = 0, 999, 100 do
    local s = 0
    for i = x, x + 99 do
      local col = g[i]
      for j = y, y + 99 do s = s + col[j] end
    end
    total = total + s % 9973
  end
end
local max, mx, my = -100000000, 0, 0
for x = 0, 999 do
  local col = g[x]
  for y = 0, 999 do
    if col[y] >= max then max = col[y] end
  end
end
total = total + max
local found = false
for x = 0, 999 do
  local col = g[x]
  for y = 0, 999 do
    if col[y] == 999 then mx, my, found = x, y, true break end
  end
  if found then break end
end
total = total + mx + my
print(string.format("%d", total))
