local px, py, hs, vs = {}, {}, {}, {}
for k = 0, 1999 do
  px[k] = (k * 37) % 640
  py[k] = (k * 91) % 480
  hs[k] = (k % 7) - 3
  vs[k] = (k % 5) - 2
end
for step = 0, 499 do
  for k = 0, 1999 do
    px[k] = px[k] + hs[k]
    py[k] = py[k] + vs[k]
    if px[k] < 0 or px[k] > 640 then hs[k] = -hs[k] end
    if py[k] < 0 or py[k] > 480 then vs[k] = -vs[k] end
  end
end
local total = 0
for k = 0, 1999 do total = total + px[k] * 3 + py[k] end
print(string.format("%d", total))
