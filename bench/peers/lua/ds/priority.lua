-- A priority queue of 200,000 entries in scrambled order of priority, then emptied by minimum: a binary
-- heap of priorities with their values alongside.
local prio, val, n = {}, {}, 0

local function push(v, p)
  n = n + 1
  local i = n
  while i > 1 do
    local parent = i // 2
    if prio[parent] <= p then break end
    prio[i], val[i] = prio[parent], val[parent]
    i = parent
  end
  prio[i], val[i] = p, v
end

local function pop()
  local top = val[1]
  local p, v = prio[n], val[n]
  prio[n], val[n] = nil, nil
  n = n - 1
  local i = 1
  while true do
    local c = 2 * i
    if c > n then break end
    if c < n and prio[c + 1] < prio[c] then c = c + 1 end
    if p <= prio[c] then break end
    prio[i], val[i] = prio[c], val[c]
    i = c
  end
  if n > 0 then prio[i], val[i] = p, v end
  return top
end

for i = 0, 199999 do push(i, (i * 7919) % 200000) end
local total = 0
for i = 0, 199999 do total = total + pop() * (i % 7) end
print(string.format("%d", total))
