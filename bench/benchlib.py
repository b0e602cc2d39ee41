"""What the benchmarks' compare.py scripts share: timing both sides in turns and keeping each side's best,
running the peers, a virtual X display to draw in, the pictures handed to both sides, our games built
for a run, and the figures printed (the program table and the last line, "NAME: KEY=VALUE")."""
import contextlib
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

BENCH = os.path.dirname(os.path.abspath(__file__))


# Arguments and the machine.

def take_runs(args, default):
    """Reads a leading "--runs R": returns the number of turns and the arguments after it."""
    if len(args) >= 2 and args[0] == "--runs":
        return int(args[1]), args[2:]
    return default, args


def pin_to_one_processor():
    """Both sides run on one and the same processor: cores of a shared machine can differ in speed."""
    if hasattr(os, "sched_setaffinity"):
        cpus = sorted(os.sched_getaffinity(0))
        os.sched_setaffinity(0, {cpus[0]})


# Timing.

def best_of_turns(runs, sides):
    """Runs every side once a turn, the sides taking turns, so that a slower spell of the machine weighs
    on all alike. sides: (name, run) pairs, where run() measures its side once and returns a tuple whose
    first item is the time. Returns each side's tuple of its fastest turn, by name."""
    best = {}
    for _ in range(runs):
        for name, run in sides:
            result = run()
            if name not in best or result[0] < best[name][0]:
                best[name] = result
    return best


def timed(cmd, cwd):
    """Runs a program that times itself ("elapsed=SECONDS" on standard error): (seconds, what it printed
    on standard output, stripped)."""
    result = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("failed: %s\n%s%s" % (" ".join(cmd), result.stdout, result.stderr))
    times = [line[len("elapsed="):] for line in result.stderr.splitlines() if line.startswith("elapsed=")]
    if len(times) != 1:
        sys.exit("no time reported: %s\n%s" % (" ".join(cmd), result.stderr))
    return float(times[0]), result.stdout.strip()


def ours_command(zvpack, program, extra=()):
    """Our side of a script program: zvpack eval timing itself (extra: more arguments, such as scripts)."""
    return [zvpack, "eval", "--time"] + list(extra) + ["--file", program]


def lua_command(lua_dir, program):
    """The Lua 5.4 side of a program: run through timed.lua, which times it as our side is timed."""
    return ["lua5.4", os.path.join(lua_dir, "timed.lua"), program]


# The figures.

PROGRAM_HEADER = "%-10s %10s %10s %8s  %s"
PROGRAM_ROW = "%-10s %10.3f %10.3f %8.2f  %s"


def print_program_header():
    print(PROGRAM_HEADER % ("program", "ours (s)", "lua (s)", "ratio", "checksum"))


def program_ratio(name, best):
    """Prints a program's row from the best (seconds, checksum) of each side and returns the ratio of
    the times; both sides must have printed the same checksum."""
    (t_ours, c_ours), (t_lua, c_lua) = best["ours"], best["lua"]
    if c_ours != c_lua:
        sys.exit("%s: checksums differ: ours %s, lua %s" % (name, c_ours, c_lua))
    ratio = t_ours / t_lua
    print(PROGRAM_ROW % (name, t_ours, t_lua, ratio, c_ours))
    return ratio


def headline(bench, key, value):
    """The last line of a benchmark: its headline figure."""
    print("%s: %s=%.2f" % (bench, key, value))


def geomean_headline(bench, ratios):
    if not ratios:
        sys.exit("%s: no program ran" % bench)
    headline(bench, "geomean_ratio_vs_lua", math.exp(sum(math.log(r) for r in ratios) / len(ratios)))


# Pictures.

def write_png(path, width, height, pixel):
    """An RGBA picture of 8 bits a channel, unfiltered; pixel(x, y) gives each pixel's (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # the row's filter: none
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw))) +
                chunk(b"IEND", b""))


# Drawing sides: our game and LÖVE in one virtual display.

def start_display(bench):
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
            sys.exit("bench/run %s: Xvfb did not start" % bench)
        number += part
    os.close(read_end)
    return server, ":" + number.decode().strip()


@contextlib.contextmanager
def software_display(bench):
    """For the time of the block a virtual display of its own; yields the environment both sides run in:
    that display, Mesa's software renderer, never waiting for a vertical blank, and none of the
    variables that would make our runner headless, capped or paced."""
    server, display = start_display(bench)
    try:
        env = dict(os.environ)
        for k in ("SDL_VIDEODRIVER", "ZV_MAX_FRAMES", "ZV_NO_WAIT", "ZV_CAPTURE", "WAYLAND_DISPLAY"):
            env.pop(k, None)
        env.update(DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe", vblank_mode="0",
                   SDL_VIDEO_X11_FORCE_EGL="0")
        yield env
    finally:
        server.terminate()
        server.wait()


def build_game(zvpack, source, project, exe, constants, files=None):
    """Copies our project at source to project, adds files ({path in the project: file to copy}), sets
    the named constants of game.json and builds the game executable exe."""
    shutil.copytree(source, project)
    for inside, outside in (files or {}).items():
        os.makedirs(os.path.dirname(os.path.join(project, inside)), exist_ok=True)
        shutil.copy(outside, os.path.join(project, inside))
    with open(os.path.join(project, "game.json")) as f:
        game = json.load(f)
    for c in game["constants"]:
        if c["name"] in constants:
            c["value"] = str(constants[c["name"]])
    with open(os.path.join(project, "game.json"), "w") as f:
        json.dump(game, f, indent=2)
    subprocess.run([zvpack, "build", project, "-o", exe], check=True, stdout=subprocess.DEVNULL)
    return exe


def love_game(source, work):
    """The LÖVE side's game folder: source's files and those all LÖVE sides share, copied into work."""
    game = os.path.join(work, "love")
    shutil.copytree(source, game)
    shutil.copy(os.path.join(BENCH, "peers", "love", "common.lua"), game)
    return game


_renderers = []


def frame_run(bench, cmd, env, cwd, frames, stream, pattern):
    """Runs one drawing side once. It times itself: the time of its `frames` timed frames, as
    "elapsed_ms=" on standard output. pattern, searched in stream ("stdout" or "stderr"), holds one more
    figure of the run. Returns (ms per frame, that figure as printed). The first time LÖVE names a
    renderer it is shown, so that a run on other hardware than meant is seen."""
    result = subprocess.run(cmd, env=env, cwd=cwd, capture_output=True, text=True, timeout=600)
    times = re.findall(r"elapsed_ms=([0-9.]+)", result.stdout)
    figure = re.findall(pattern, getattr(result, stream))
    if result.returncode != 0 or len(times) != 1 or len(figure) != 1:
        sys.exit("bench/run %s: failed: %s\n%s%s" % (bench, " ".join(cmd), result.stdout, result.stderr))
    renderer = re.findall(r"love renderer: (.*)", result.stderr)
    if renderer and renderer[0] not in _renderers:
        _renderers.append(renderer[0])
        print("LÖVE draws with: " + renderer[0], flush=True)
    return float(times[0]) / frames, figure[0]
