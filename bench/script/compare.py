"""Runs each benchmark program in our language (through zvpack eval) and in Lua, best of eleven runs each.

Both sides time themselves inside the process (processor time of loading, compiling and running the
program, reported as "elapsed=SECONDS" on standard error), so the start-up of either program is left out."""
import math
import os
import subprocess
import sys

PROGRAMS = [
    ("fib", ["--script", "fib", "fib_script.zvs"]),
    ("loops", []),
    ("sieve", []),
    ("strings", []),
    ("grid", []),
    ("calls", ["--script", "add4", "calls_script.zvs"]),
    ("instances", []),
]


def timed(cmd, cwd):
    result = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("failed: %s\n%s%s" % (" ".join(cmd), result.stdout, result.stderr))
    times = [line[len("elapsed="):] for line in result.stderr.splitlines() if line.startswith("elapsed=")]
    if len(times) != 1:
        sys.exit("no time reported: %s\n%s" % (" ".join(cmd), result.stderr))
    return float(times[0]), result.stdout.strip()


def best_of_both(ours, ours_cwd, lua, lua_cwd, runs=11):
    """The best time of each side over runs turns; the two sides take turns, so that a slower spell of
    the machine weighs on both alike."""
    best_ours = best_lua = None
    out_ours = out_lua = None
    for _ in range(runs):
        t, out_ours = timed(ours, ours_cwd)
        best_ours = t if best_ours is None else min(best_ours, t)
        t, out_lua = timed(lua, lua_cwd)
        best_lua = t if best_lua is None else min(best_lua, t)
    return best_ours, out_ours, best_lua, out_lua


def main():
    zvpack, ours, lua_dir = sys.argv[1:4]
    # Both sides run on one and the same processor: cores of a shared machine can differ in speed.
    if hasattr(os, "sched_setaffinity"):
        cpus = sorted(os.sched_getaffinity(0))
        os.sched_setaffinity(0, {cpus[0]})
    only = set(sys.argv[4:])
    ratios = []
    print("%-10s %10s %10s %8s  %s" % ("program", "ours (s)", "lua (s)", "ratio", "checksum"))
    for name, extra in PROGRAMS:
        if only and name not in only:
            continue
        t_ours, c_ours, t_lua, c_lua = best_of_both([zvpack, "eval", "--time"] + extra + ["--file", name + ".zvs"],
                                                    ours, ["lua5.4", "timed.lua", name + ".lua"], lua_dir)
        if c_ours != c_lua:
            sys.exit("%s: checksums differ: ours %s, lua %s" % (name, c_ours, c_lua))
        ratio = t_ours / t_lua
        ratios.append(ratio)
        print("%-10s %10.3f %10.3f %8.2f  %s" % (name, t_ours, t_lua, ratio, c_ours))
    geomean = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
    print("script: geomean_ratio_vs_lua=%.2f" % geomean)


main()
