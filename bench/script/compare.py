"""Runs each benchmark program in our language (through zvpack eval) and in Lua, best of three runs each."""
import math
import subprocess
import sys
import time

PROGRAMS = [
    ("fib", ["--script", "fib", "fib_script.zvs"]),
    ("loops", []),
    ("sieve", []),
    ("strings", []),
    ("grid", []),
    ("calls", ["--script", "add4", "calls_script.zvs"]),
    ("instances", []),
]


def best_of(cmd, cwd, runs=3):
    best, out = None, None
    for _ in range(runs):
        start = time.perf_counter()
        result = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
        elapsed = time.perf_counter() - start
        if result.returncode != 0:
            sys.exit("failed: %s\n%s%s" % (" ".join(cmd), result.stdout, result.stderr))
        out = result.stdout.strip()
        best = elapsed if best is None else min(best, elapsed)
    return best, out


def main():
    zvpack, ours, lua_dir = sys.argv[1:4]
    only = set(sys.argv[4:])
    ratios = []
    print("%-10s %10s %10s %8s  %s" % ("program", "ours (s)", "lua (s)", "ratio", "checksum"))
    for name, extra in PROGRAMS:
        if only and name not in only:
            continue
        t_ours, c_ours = best_of([zvpack, "eval"] + extra + ["--file", name + ".zvs"], ours)
        t_lua, c_lua = best_of(["lua5.4", name + ".lua"], lua_dir)
        if c_ours != c_lua:
            sys.exit("%s: checksums differ: ours %s, lua %s" % (name, c_ours, c_lua))
        ratio = t_ours / t_lua
        ratios.append(ratio)
        print("%-10s %10.3f %10.3f %8.2f  %s" % (name, t_ours, t_lua, ratio, c_ours))
    geomean = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
    print("script: geomean_ratio_vs_lua=%.2f" % geomean)


main()
