-- A list of 1,000,000 values: added, read back in order, then searched for twelve of them.
local l, n = {}, 0
for i = 0, 999999 do
  n = n + 1
  l[n] = i * 3
end
local total = 0
for i = 1, #l do total = total + l[i] end
for k = 0, 11 do
  local v, found = k * 83331 * 3, -1
  for j = 1, #l do
    if l[j] == v then found = j - 1 break end
  end
  total = total + found
end
print(string.format("%d", total))
