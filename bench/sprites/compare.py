"""Runs the bunnymark in our runner and in LÖVE, in turns, in one virtual X display.

Each side times itself inside its process: the mean time of 300 frames after 60 warm-up frames,
printed as "elapsed_ms=" on standard output. The peak memory is the maximum resident size that
/usr/bin/time -v reports for the process. Each side's best time of the turns counts, so that a slower
spell of the shared machine does not decide the figure; the memory shown is that of the best turn."""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

COUNTS = [1000, 5000, 10000]
TIMED_FRAMES = 300
SEED = 12345
SPRITE_SIZE, SPRITE_BORDER = 32, 3
RENDERERS = []


def write_sprite(path):
    """The bunny: a 32 x 32 RGBA picture, an opaque body with a darker rim inside a 3-pixel fully
    transparent border."""
    rows = []
    for y in range(SPRITE_SIZE):
        row = bytearray([0])  # filter type of the row: none
        for x in range(SPRITE_SIZE):
            d = min(x, y, SPRITE_SIZE - 1 - x, SPRITE_SIZE - 1 - y)
            if d < SPRITE_BORDER:
                row += bytes((0, 0, 0, 0))
            elif d == SPRITE_BORDER:
                row += bytes((150, 110, 60, 255))
            else:
                row += bytes((240, 200, 120, 255))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", SPRITE_SIZE, SPRITE_SIZE, 8, 6, 0, 0, 0)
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
            sys.exit("bench/run sprites: Xvfb did not start")
        number += part
    os.close(read_end)
    return server, ":" + number.decode().strip()


def measured(cmd, env, cwd):
    """Runs one side once: (ms per frame, peak resident size in MiB)."""
    result = subprocess.run(["/usr/bin/time", "-v"] + cmd, env=env, cwd=cwd, capture_output=True, text=True,
                            timeout=600)
    times = re.findall(r"elapsed_ms=([0-9.]+)", result.stdout)
    peak = re.findall(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr)
    if result.returncode != 0 or len(times) != 1 or len(peak) != 1:
        sys.exit("bench/run sprites: failed: %s\n%s%s" % (" ".join(cmd), result.stdout, result.stderr))
    renderer = re.findall(r"love renderer: (.*)", result.stderr)
    if renderer and renderer[0] not in RENDERERS:
        RENDERERS.append(renderer[0])
        print("LÖVE draws with: " + renderer[0], flush=True)
    return float(times[0]) / TIMED_FRAMES, int(peak[0]) / 1024


def build_game(zvpack, here, work, count):
    """Our project with the bunny count set, built into a game executable."""
    project = os.path.join(work, "game%d" % count)
    shutil.copytree(os.path.join(here, "game"), project)
    os.makedirs(os.path.join(project, "sprites", "spr_bunny"))
    shutil.copy(os.path.join(work, "bunny.png"), os.path.join(project, "sprites", "spr_bunny", "0.png"))
    with open(os.path.join(project, "game.json")) as f:
        game = json.load(f)
    values = {"bunnies": count, "timed_frames": TIMED_FRAMES, "bunny_seed": SEED}
    for c in game["constants"]:
        if c["name"] in values:
            c["value"] = str(values[c["name"]])
    with open(os.path.join(project, "game.json"), "w") as f:
        json.dump(game, f, indent=2)
    exe = os.path.join(work, "bunnymark%d" % count)
    subprocess.run([zvpack, "build", project, "-o", exe], check=True, stdout=subprocess.DEVNULL)
    return exe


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
    args = sys.argv[3:]
    runs = 3
    if len(args) >= 2 and args[0] == "--runs":
        runs = int(args[1])
        args = args[2:]
    counts = [int(a) for a in args] or COUNTS
    work = tempfile.mkdtemp(prefix="bench_sprites_")
    server = None
    try:
        write_sprite(os.path.join(work, "bunny.png"))
        love_dir = os.path.join(work, "love")
        shutil.copytree(os.path.join(here, "love"), love_dir)
        shutil.copy(os.path.join(work, "bunny.png"), os.path.join(love_dir, "bunny.png"))
        games = {n: build_game(zvpack, here, work, n) for n in counts}
        server, display = start_display()
        env = dict(os.environ)
        for k in ("SDL_VIDEODRIVER", "ZV_MAX_FRAMES", "ZV_NO_WAIT", "ZV_CAPTURE", "WAYLAND_DISPLAY"):
            env.pop(k, None)
        # Mesa's software renderer on both sides, never waiting for a vertical blank.
        env.update(DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe", vblank_mode="0",
                   SDL_VIDEO_X11_FORCE_EGL="0")
        print("runner: %s; %d turns each, best time counts; %d timed frames" % (build_flavour(zvpack), runs,
                                                                               TIMED_FRAMES))
        print("%7s %10s %10s %11s %11s %7s" % ("N", "ours ms", "love ms", "ours MiB", "love MiB", "ratio"))
        ratio = None
        for n in counts:
            best = {"ours": None, "love": None}
            for _ in range(runs):
                for side, cmd in (("ours", [games[n]]), ("love", ["love", love_dir, str(n), str(SEED)])):
                    t = measured(cmd, env, work)
                    if best[side] is None or t[0] < best[side][0]:
                        best[side] = t
            ratio = best["ours"][0] / best["love"][0]
            print("%7d %10.3f %10.3f %11.1f %11.1f %7.2f" % (n, best["ours"][0], best["love"][0], best["ours"][1],
                                                            best["love"][1], ratio), flush=True)
        key = "ratio_vs_love_10k" if counts[-1] == 10000 else "ratio_vs_love_%d" % counts[-1]
        print("sprites: %s=%.2f" % (key, ratio))
    finally:
        if server is not None:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


main()
