"""Runs the particle benchmark in our runner and in LÖVE, in turns, in one virtual X display.

Each side times itself inside its process: the mean time of 300 frames (update and draw) after 150
warm-up frames, by which the stream has filled the system to its steady count, printed as
"elapsed_ms=" on standard output. Each side's best time of the turns counts, so that a slower spell
of the shared machine does not decide the figure."""
import math
import os
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import benchlib  # noqa: E402

PER_STEP, LIFE_STEPS = 200, 100  # 20,000 live particles
TIMED_FRAMES = 300
SEED = 12345


def disk_pixel(x, y):
    """The runner's disk shape as a picture for LÖVE: 64 x 64 white, its alpha the coverage of a disk
    of radius 0.94 of the half side, averaged over 4 x 4 samples a pixel as the runner makes it."""
    n, s = 64, 4
    inside = 0
    for sy in range(s):
        for sx in range(s):
            u = (x + (sx + 0.5) / s) / (n / 2) - 1
            v = (y + (sy + 0.5) / s) / (n / 2) - 1
            inside += math.hypot(u, v) <= 0.94
    return 255, 255, 255, round(inside / (s * s) * 255)


def measured(cmd, env, cwd):
    """Runs one side once: (ms per frame, live particles at the end)."""
    ms, count = benchlib.frame_run("particles", cmd, env, cwd, TIMED_FRAMES, "stdout", r"particles=(\d+)")
    return ms, int(count)


def main():
    zvpack, here = sys.argv[1:3]
    runs, _ = benchlib.take_runs(sys.argv[3:], 3)
    with tempfile.TemporaryDirectory(prefix="bench_particles_", ignore_cleanup_errors=True) as work:
        love_dir = benchlib.love_game(os.path.join(here, "love"), work)
        benchlib.write_png(os.path.join(love_dir, "disk.png"), 64, 64, disk_pixel)
        game = benchlib.build_game(zvpack, os.path.join(here, "game"), os.path.join(work, "game"),
                                   os.path.join(work, "particles"),
                                   {"per_step": PER_STEP, "life_steps": LIFE_STEPS, "timed_frames": TIMED_FRAMES,
                                    "particle_seed": SEED})
        with benchlib.software_display("particles") as env:
            print("%d turns each, best time counts; %d timed frames; %d particles a step living %d steps" %
                  (runs, TIMED_FRAMES, PER_STEP, LIFE_STEPS))
            love_cmd = ["love", love_dir, str(PER_STEP), str(LIFE_STEPS), str(SEED)]
            best = benchlib.best_of_turns(runs, [("ours", lambda: measured([game], env, work)),
                                                 ("love", lambda: measured(love_cmd, env, work))])
            print("%10s %10s %10s" % ("side", "ms/frame", "particles"))
            for side in ("ours", "love"):
                print("%10s %10.3f %10d" % (side, best[side][0], best[side][1]))
            benchlib.headline("particles", "ratio_vs_love", best["ours"][0] / best["love"][0])


main()
