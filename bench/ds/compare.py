"""Runs each data-structure program in our language (through zvpack eval) and in Lua 5.4, best of
several turns each, the two sides taking turns; prints the time ratios and their geometric mean.

Both sides time themselves inside the process (processor time of compiling and running the program,
"elapsed=SECONDS" on standard error), so the start-up of either program is left out. Both run in a
fresh temporary folder (the text-file program writes there) and must print the same checksum."""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import benchlib  # noqa: E402

PROGRAMS = ["list", "map", "priority", "grid", "textfile"]
# Programs that need built-in functions this build may not have yet: (program, function).
NEEDS = {"textfile": "file_text_open_write"}


def known(zvpack, name):
    result = subprocess.run([zvpack, "eval", "if (0) { %s() }" % name], capture_output=True, text=True)
    return "Unknown function or script" not in result.stdout + result.stderr


def main():
    zvpack, ours, lua_dir = sys.argv[1:4]
    runs, args = benchlib.take_runs(sys.argv[4:], 5)
    only = set(args)
    benchlib.pin_to_one_processor()
    ratios = []
    benchlib.print_program_header()
    for name in PROGRAMS:
        if only and name not in only:
            continue
        need = NEEDS.get(name)
        if need and not known(zvpack, need):
            print("%-10s skipped: %s is not in this build yet" % (name, need))
            continue
        ours_cmd = benchlib.ours_command(zvpack, os.path.join(ours, name + ".zvs"))
        lua_cmd = benchlib.lua_command(lua_dir, os.path.join(lua_dir, "ds", name + ".lua"))
        with tempfile.TemporaryDirectory() as work:
            best = benchlib.best_of_turns(runs, [("ours", lambda: benchlib.timed(ours_cmd, work)),
                                                 ("lua", lambda: benchlib.timed(lua_cmd, work))])
        ratios.append(benchlib.program_ratio(name, best))
    benchlib.geomean_headline("ds", ratios)


main()
