local s, total = "", 0
for i = 0, 199999 do
  s = s .. "ab"
  if #s > 50 then s = s:sub(3, 42) end
  local u = s:upper()
  total = total + (u:find("BA", 1, true) or 0) + #u
end
print(string.format("%d", total))
