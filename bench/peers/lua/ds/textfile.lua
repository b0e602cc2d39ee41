-- 1,000,000 lines written to a text file and read back.
local f = io.open("ds_lines.txt", "w")
for i = 0, 999999 do
  f:write("line " .. i)
  f:write("\n")
end
f:close()
local n, total = 0, 0
for line in io.lines("ds_lines.txt") do
  total = total + #line
  n = n + 1
end
print(string.format("%d", n * 100000000 + total))
