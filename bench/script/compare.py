"""Runs each benchmark program in our language (through zvpack eval) and in Lua, best of eleven runs each.

Both sides time themselves inside the process (processor time of loading, compiling and running the
program, reported as "elapsed=SECONDS" on standard error), so the start-up of either program is left out."""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import benchlib  # noqa: E402

PROGRAMS = [
    ("fib", ["--script", "fib", "fib_script.zvs"]),
    ("loops", []),
    ("sieve", []),
    ("strings", []),
    ("grid", []),
    ("calls", ["--script", "add4", "calls_script.zvs"]),
    ("instances", []),
]
RUNS = 11


def main():
    zvpack, ours, lua_dir = sys.argv[1:4]
    benchlib.pin_to_one_processor()
    only = set(sys.argv[4:])
    ratios = []
    benchlib.print_program_header()
    for name, extra in PROGRAMS:
        if only and name not in only:
            continue
        # Our programs name their script files relative to this folder.
        ours_cmd = benchlib.ours_command(zvpack, name + ".zvs", extra)
        lua_cmd = benchlib.lua_command(lua_dir, os.path.join(lua_dir, name + ".lua"))
        best = benchlib.best_of_turns(RUNS, [("ours", lambda: benchlib.timed(ours_cmd, ours)),
                                             ("lua", lambda: benchlib.timed(lua_cmd, lua_dir))])
        ratios.append(benchlib.program_ratio(name, best))
    benchlib.geomean_headline("script", ratios)


main()
