"""Runs the bunnymark in our runner and in LÖVE, in turns, in one virtual X display.

Each side times itself inside its process: the mean time of 300 frames after 60 warm-up frames,
printed as "elapsed_ms=" on standard output. The peak memory is the maximum resident size that
/usr/bin/time -v reports for the process. Each side's best time of the turns counts, so that a slower
spell of the shared machine does not decide the figure; the memory shown is that of the best turn."""
import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import benchlib  # noqa: E402

COUNTS = [1000, 5000, 10000]
TIMED_FRAMES = 300
SEED = 12345
SPRITE_SIZE, SPRITE_BORDER = 32, 3


def bunny_pixel(x, y):
    """The bunny: a 32 x 32 picture, an opaque body with a darker rim inside a 3-pixel fully
    transparent border."""
    d = min(x, y, SPRITE_SIZE - 1 - x, SPRITE_SIZE - 1 - y)
    if d < SPRITE_BORDER:
        return 0, 0, 0, 0
    if d == SPRITE_BORDER:
        return 150, 110, 60, 255
    return 240, 200, 120, 255


def measured(cmd, env, cwd):
    """Runs one side once: (ms per frame, peak resident size in MiB)."""
    ms, kib = benchlib.frame_run("sprites", ["/usr/bin/time", "-v"] + cmd, env, cwd, TIMED_FRAMES, "stderr",
                                 r"Maximum resident set size \(kbytes\): (\d+)")
    return ms, int(kib) / 1024


def build_flavour(zvpack):
    """The build type of the runner, from its build folder's cache."""
    cache = os.path.join(os.path.dirname(os.path.dirname(zvpack)), "CMakeCache.txt")
    try:
        with open(cache) as f:
            text = f.read()
    except OSError:
        return "unknown build"
    kind = re.search(r"^CMAKE_BUILD_TYPE:STRING=(.*)$", text, re.M)
    pgo = re.search(r"^ZV_PGO:STRING=(.*)$", text, re.M)
    return (kind.group(1) if kind else "unknown build") + (
        ", profile-guided (%s)" % pgo.group(1) if pgo and pgo.group(1) else "")


def main():
    zvpack, here = sys.argv[1:3]
    runs, args = benchlib.take_runs(sys.argv[3:], 3)
    counts = [int(a) for a in args] or COUNTS
    with tempfile.TemporaryDirectory(prefix="bench_sprites_", ignore_cleanup_errors=True) as work:
        bunny = os.path.join(work, "bunny.png")
        benchlib.write_png(bunny, SPRITE_SIZE, SPRITE_SIZE, bunny_pixel)
        love_dir = benchlib.love_game(os.path.join(here, "love"), work)
        shutil.copy(bunny, os.path.join(love_dir, "bunny.png"))
        # Our project with the bunny count set, one game a count.
        games = {n: benchlib.build_game(zvpack, os.path.join(here, "game"), os.path.join(work, "game%d" % n),
                                        os.path.join(work, "bunnymark%d" % n),
                                        {"bunnies": n, "timed_frames": TIMED_FRAMES, "bunny_seed": SEED},
                                        {os.path.join("sprites", "spr_bunny", "0.png"): bunny})
                 for n in counts}
        with benchlib.software_display("sprites") as env:
            print("runner: %s; %d turns each, best time counts; %d timed frames" % (build_flavour(zvpack), runs,
                                                                                   TIMED_FRAMES))
            print("%7s %10s %10s %11s %11s %7s" % ("N", "ours ms", "love ms", "ours MiB", "love MiB", "ratio"))
            ratio = None
            for n in counts:
                love_cmd = ["love", love_dir, str(n), str(SEED)]
                best = benchlib.best_of_turns(runs, [("ours", lambda: measured([games[n]], env, work)),
                                                     ("love", lambda: measured(love_cmd, env, work))])
                ratio = best["ours"][0] / best["love"][0]
                print("%7d %10.3f %10.3f %11.1f %11.1f %7.2f" % (n, best["ours"][0], best["love"][0],
                                                                best["ours"][1], best["love"][1], ratio), flush=True)
            key = "ratio_vs_love_10k" if counts[-1] == 10000 else "ratio_vs_love_%d" % counts[-1]
            benchlib.headline("sprites", key, ratio)


main()
