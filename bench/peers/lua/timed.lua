-- Runs the program named on the command line and reports the processor time of loading and running it,
-- measured the same way as the other side, so that the start of the interpreter does not count.
local start = os.clock()
dofile(arg[1])
io.stderr:write(string.format("elapsed=%.6f\n", os.clock() - start))
