"""Runs each data-structure program in our language (through zvpack eval) and in Lua 5.4, best of
several turns each, the two sides taking turns; prints the time ratios and their geometric mean.

Both sides time themselves inside the process (processor time of compiling and running the program,
"elapsed=SECONDS" on standard error), so the start-up of either program is left out. Both run in a
fresh temporary folder (the text-file program writes there) and must print the same checksum."""
import math
import os
import subprocess
import sys
import tempfile

PROGRAMS = ["list", "map", "priority", "grid", "textfile"]
# Programs that need built-in functions this build may not have yet: (program, function).
NEEDS = {"textfile": "file_text_open_write"}


def timed(cmd, cwd):
    result = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("failed: %s\n%s%s" % (" ".join(cmd), result.stdout, result.stderr))
    times = [line[len("elapsed="):] for line in result.stderr.splitlines() if line.startswith("elapsed=")]
    if len(times) != 1:
        sys.exit("no time reported: %s\n%s" % (" ".join(cmd), result.stderr))
    return float(times[0]), result.stdout.strip()


def known(zvpack, name):
    result = subprocess.run([zvpack, "eval", "if (0) { %s() }" % name], capture_output=True, text=True)
    return "Unknown function or script" not in result.stdout + result.stderr


def main():
    zvpack, ours, lua_dir = sys.argv[1:4]
    runs = 5
    args = sys.argv[4:]
    if len(args) >= 2 and args[0] == "--runs":
        runs = int(args[1])
        args = args[2:]
    only = set(args)
    # Both sides run on one and the same processor: cores of a shared machine can differ in speed.
    if hasattr(os, "sched_setaffinity"):
        cpus = sorted(os.sched_getaffinity(0))
        os.sched_setaffinity(0, {cpus[0]})
    ratios = []
    print("%-10s %10s %10s %8s  %s" % ("program", "ours (s)", "lua (s)", "ratio", "checksum"))
    for name in PROGRAMS:
        if only and name not in only:
            continue
        need = NEEDS.get(name)
        if need and not known(zvpack, need):
            print("%-10s skipped: %s is not in this build yet" % (name, need))
            continue
        ours_cmd = [zvpack, "eval", "--time", "--file", os.path.join(ours, name + ".zvs")]
        lua_cmd = ["lua5.4", os.path.join(lua_dir, "timed.lua"), os.path.join(lua_dir, "ds", name + ".lua")]
        best_ours = best_lua = None
        with tempfile.TemporaryDirectory() as work:
            for _ in range(runs):
                t, out_ours = timed(ours_cmd, work)
                best_ours = t if best_ours is None else min(best_ours, t)
                t, out_lua = timed(lua_cmd, work)
                best_lua = t if best_lua is None else min(best_lua, t)
        if out_ours != out_lua:
            sys.exit("%s: checksums differ: ours %s, lua %s" % (name, out_ours, out_lua))
        ratio = best_ours / best_lua
        ratios.append(ratio)
        print("%-10s %10.3f %10.3f %8.2f  %s" % (name, best_ours, best_lua, ratio, out_ours))
    if not ratios:
        sys.exit("ds: no program ran")
    geomean = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
    print("ds: geomean_ratio_vs_lua=%.2f" % geomean)


main()
