local g = {}
for i = 0, 999 do
  local row = {}
  for j = 0, 999 do row[j] = (i * 7 + j * 3) % 10 end
  g[i] = row
end
local total = 0
for i = 1, 998 do
  for j = 1, 998 do
    total = total + g[i - 1][j] + g[i + 1][j] + g[i][j - 1] + g[i][j + 1]
  end
end
print(string.format("%d", total))
