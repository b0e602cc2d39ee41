"""Runs the particle benchmark in our runner and in LÖVE, in turns, in one virtual X display.

Each side times itself inside its process: the mean time of 300 frames (update and draw) after 150
warm-up frames, by which the stream has filled the system to its steady count, printed as
"elapsed_ms=" on standard output. Each side's best time of the turns counts, so that a slower spell
of the shared machine does not decide the figure."""
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

PER_STEP, LIFE_STEPS = 200, 100  # 20,000 live particles
TIMED_FRAMES = 300
SEED = 12345
RENDERERS = []


def write_disk(path):
    """The runner's disk shape as a picture for LÖVE: 64 x 64 white, its alpha the coverage of a disk
    of radius 0.94 of the half side, averaged over 4 x 4 samples a pixel as the runner makes it."""
    n, s = 64, 4
    rows = []
    for y in range(n):
        row = bytearray([0])
        for x in range(n):
            inside = 0
            for sy in range(s):
                for sx in range(s):
                    u = (x + (sx + 0.5) / s) / (n / 2) - 1
                    v = (y + (sy + 0.5) / s) / (n / 2) - 1
                    inside += math.hypot(u, v) <= 0.94
            row += bytes((255, 255, 255, round(inside / (s * s) * 255)))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows))) +
                chunk(b"IEND", b""))


def start_display():
    """A virtual X display of its own; returns the server process and the display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
                               "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        part = os.read(read_end, 16)
        if not part:
            server.kill()
            sys.exit("bench/run particles: Xvfb did not start")
        number += part
    os.close(read_end)
    return server, ":" + number.decode().strip()


def measured(cmd, env, cwd):
    """Runs one side once: (ms per frame, live particles at the end)."""
    result = subprocess.run(cmd, env=env, cwd=cwd, capture_output=True, text=True, timeout=600)
    times = re.findall(r"elapsed_ms=([0-9.]+)", result.stdout)
    counts = re.findall(r"particles=(\d+)", result.stdout)
    if result.returncode != 0 or len(times) != 1 or len(counts) != 1:
        sys.exit("bench/run particles: failed: %s\n%s%s" % (" ".join(cmd), result.stdout, result.stderr))
    renderer = re.findall(r"love renderer: (.*)", result.stderr)
    if renderer and renderer[0] not in RENDERERS:
        RENDERERS.append(renderer[0])
        print("LÖVE draws with: " + renderer[0], flush=True)
    return float(times[0]) / TIMED_FRAMES, int(counts[0])


def build_game(zvpack, here, work):
    project = os.path.join(work, "game")
    shutil.copytree(os.path.join(here, "game"), project)
    with open(os.path.join(project, "game.json")) as f:
        game = json.load(f)
    values = {"per_step": PER_STEP, "life_steps": LIFE_STEPS, "timed_frames": TIMED_FRAMES, "particle_seed": SEED}
    for c in game["constants"]:
        if c["name"] in values:
            c["value"] = str(values[c["name"]])
    with open(os.path.join(project, "game.json"), "w") as f:
        json.dump(game, f, indent=2)
    exe = os.path.join(work, "particles")
    subprocess.run([zvpack, "build", project, "-o", exe], check=True, stdout=subprocess.DEVNULL)
    return exe


def main():
    zvpack, here = sys.argv[1:3]
    args = sys.argv[3:]
    runs = 3
    if len(args) >= 2 and args[0] == "--runs":
        runs = int(args[1])
    work = tempfile.mkdtemp(prefix="bench_particles_")
    server = None
    try:
        love_dir = os.path.join(work, "love")
        shutil.copytree(os.path.join(here, "love"), love_dir)
        write_disk(os.path.join(love_dir, "disk.png"))
        game = build_game(zvpack, here, work)
        server, display = start_display()
        env = dict(os.environ)
        for k in ("SDL_VIDEODRIVER", "ZV_MAX_FRAMES", "ZV_NO_WAIT", "ZV_CAPTURE", "WAYLAND_DISPLAY"):
            env.pop(k, None)
        # Mesa's software renderer on both sides, never waiting for a vertical blank.
        env.update(DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe", vblank_mode="0",
                   SDL_VIDEO_X11_FORCE_EGL="0")
        print("%d turns each, best time counts; %d timed frames; %d particles a step living %d steps" %
              (runs, TIMED_FRAMES, PER_STEP, LIFE_STEPS))
        best = {"ours": None, "love": None}
        for _ in range(runs):
            for side, cmd in (("ours", [game]), ("love", ["love", love_dir, str(PER_STEP), str(LIFE_STEPS),
                                                          str(SEED)])):
                t = measured(cmd, env, work)
                if best[side] is None or t[0] < best[side][0]:
                    best[side] = t
        print("%10s %10s %10s" % ("side", "ms/frame", "particles"))
        for side in ("ours", "love"):
            print("%10s %10.3f %10d" % (side, best[side][0], best[side][1]))
        print("particles: ratio_vs_love=%.2f" % (best["ours"][0] / best["love"][0]))
    finally:
        if server is not None:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


main()
