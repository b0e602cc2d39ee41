-- A map of 200,000 string keys: set in scrambled order, each read back, then walked in key order
-- (a sorted array of the keys).
local m = {}
for i = 0, 199999 do m["key" .. ((i * 7919) % 200000)] = i end
local total = 0
for i = 0, 199999 do total = total + m["key" .. i] end
local keys, n = {}, 0
for k in pairs(m) do
  n = n + 1
  keys[n] = k
end
table.sort(keys)
for i = 1, n do total = total + #keys[i] end
print(string.format("%d", total))
