#!/usr/bin/env python3
"""A tour of the game over a damaged copy of its art set.

The tour is the four scripts of desktop/ (the title and level select, makeup, dress-up, the
whole spa), with a dump after every wait and no screenshots. A first run over the intact art set
shows which pictures and sounds the tour uses. Then, for each of several variants, the tool
copies the art set and damages a share of those files (truncated, zero bytes, the wrong format,
a folder in the file's place, huge claimed dimensions, an oversized PNG chunk, garbage sound
files, property lists with wrong types, missing keys, absurd numbers, a texture name outside the
folder and an embedded texture that inflates hugely), runs the tour over it and checks: every
run ends with status 0 and no sanitizer report within its time limit, the log names every
damaged file in one line a run, and the peak memory stays within a bound of the intact
tour's.

Headless, sounds are only looked up and tried, never decoded for a device. So the tool then
plays the title and level select in a window (SDL's offscreen video and dummy audio drivers, in
real time: a few seconds a run) over art sets whose music and effects are odd files: too large,
a WAV at 1 Hz (hours of sound in a few kilobytes), a playlist naming a file outside the folder
or the track itself a thousand times, a long track. The same checks hold, with a bound on
memory of its own.

Where the scripts aim at a picture by name (`tap @PICTURE`), the damaged tours aim at the point
where the intact tour found it; pictures under the points the tour touches (buttons, tools, the
panels that carry them) stay whole, so that the tour still reaches every screen and treatment
and asks for every damaged file.

  tools/broken_art.py --exe build-asan/desktop/glimmerparlor --assets build/assets --variants 6
"""
import argparse
import base64
import concurrent.futures
import gzip
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

from checks import SANITIZER_REPORT, read, sanitizer_env

HERE = os.path.dirname(os.path.abspath(__file__))
TOUR = [os.path.join(HERE, "..", "desktop", n) for n in
        ("demo.script", "makeup.script", "dressup.script", "spa.script")]


# --- Damage -----------------------------------------------------------------------------------------
def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_claiming(width, height):
    """A small PNG whose header claims width x height pixels."""
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) +
            png_chunk(b"IDAT", zlib.compress(b"\0" * 64)) + png_chunk(b"IEND", b""))


def png_with_long_chunk(data):
    """The file's signature and header, then an ancillary chunk claiming far more bytes than
    follow."""
    head = data[:33] if data.startswith(b"\x89PNG") else png_claiming(4, 4)[:33]
    return head + struct.pack(">I", 0x7FFFFFF0) + b"tEXt" + b"x" * 10


def jpeg_claiming(data, width, height):
    """The JPEG with the dimensions of its frame header replaced."""
    m = re.search(rb"\xff[\xc0\xc1\xc2]", data)
    if not m:
        return b"\xff\xd8\xff\xc0\x00\x11\x08" + struct.pack(">HH", height, width) + b"\x03" + b"\0" * 9
    i = m.start() + 5
    return data[:i] + struct.pack(">HH", height, width) + data[i + 4:]


def garbage(rng, n):
    return bytes(rng.getrandbits(8) for _ in range(n))


PICTURE_DAMAGE = {
    "truncated": lambda d, r: d[:max(1, len(d) // 3)],
    "zero bytes": lambda d, r: b"",
    "wrong format (text)": lambda d, r: b"this is no picture\n" * 20,
    "wrong format (a sound)": lambda d, r: b"ID3\x03\x00\x00\x00\x00\x00\x00" + garbage(r, 400),
    "a folder": None,
    "huge dimensions": lambda d, r: (jpeg_claiming(d, 60000, 60000) if d.startswith(b"\xff\xd8")
                                     else png_claiming(60000, 60000)),
    "zero width": lambda d, r: png_claiming(0, 16),
    "oversized chunk length": lambda d, r: png_with_long_chunk(d),
    "garbage": lambda d, r: garbage(r, 2000),
}

SOUND_DAMAGE = {
    "garbage": lambda d, r: garbage(r, 5000),
    "truncated sound": lambda d, r: d[:max(1, len(d) // 5)],
    "zero bytes": lambda d, r: b"",
    "a folder": None,
    "wrong format (a picture)": lambda d, r: png_claiming(8, 8),
    "a header and garbage": lambda d, r: (b"\0\0\0\x20ftypM4A " if d[4:8] == b"ftyp" else
                                          b"ID3\x04\x00\x00\x00\x00\x00\x10\xff\xfb\x90\x64") + garbage(r, 3000),
}


def plist_values(text, fn):
    """The property list with each <real> and <integer> value passed through fn(key, value)."""
    def sub(m):
        return m.group(1) + fn(m.group(2), m.group(3))
    return re.sub(r"(<key>(\w+)</key>\s*)(<(?:real|integer)>[^<]*</(?:real|integer)>)", sub, text)


def drop_keys(text, rng):
    return re.sub(r"<key>\w+</key>\s*<[^>]+>[^<]*</[^>]+>\s*",
                  lambda m: "" if rng.random() < 0.5 else m.group(0), text)


def huge_embedded_texture(text):
    inflated = gzip.compress(b"\0" * (64 << 20), 9)
    data = base64.b64encode(inflated).decode()
    text = re.sub(r"<key>textureFileName</key>\s*<string>[^<]*</string>",
                  "<key>textureFileName</key><string>not-there.png</string>", text)
    return text.replace("</dict>", "<key>textureImageData</key><string>%s</string></dict>" % data, 1)


PLIST_DAMAGE = {
    "wrong types": lambda t, r: plist_values(t, lambda k, v: r.choice(
        ["<string>lots</string>", "<dict/>", "<array><real>1</real></array>", "<true/>"])),
    "missing keys": lambda t, r: drop_keys(t, r),
    "absurd numbers": lambda t, r: plist_values(t, lambda k, v: {
        "particleLifespan": "<real>1e-30</real>", "maxParticles": "<integer>2147483647</integer>",
        "duration": "<real>-1</real>"}.get(k, r.choice(["<real>nan</real>", "<real>inf</real>",
                                                       "<real>-1e39</real>", v]))),
    "a texture outside the folder": lambda t, r: re.sub(
        r"(<key>textureFileName</key>\s*<string>)[^<]*", r"\1../../../../etc/passwd", t),
    "an embedded texture that inflates hugely": lambda t, r: huge_embedded_texture(t),
    "truncated": lambda t, r: t[:len(t) // 2],
    "no property list": lambda t, r: "\x00\x01garbage" * 50,
}


def wav(rate, seconds, level=8000):
    """A 16-bit mono PCM WAV file: a steady tone's square wave."""
    frames = int(rate * seconds)
    data = b"".join(struct.pack("<h", level if (i // 20) % 2 else -level) for i in range(frames))
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(data)) + data)


# Odd sound files for the window's tour: each (data, other files it needs) from the file's own
# bytes and the folder it lies in. A playlist names a file outside the art set by its full
# path and by a path from the file.
def hls_playlist(d, folder, name, target):
    return ("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n%s\n#EXTINF:10,\n../outside/%s\n#EXT-X-ENDLIST\n"
            % (target, os.path.basename(target))).encode()


ODD_SOUNDS = {
    "too large": None,   # a sparse file past the 32 MiB every sound may have
    "1 Hz WAV": lambda d, folder, name, target: wav(1, 16000),
    "a playlist of a file outside": hls_playlist,
    "a playlist of itself 1000 times": lambda d, folder, name, target: (
        "#EXTM3U\n#EXT-X-TARGETDURATION:10\n" + "#EXTINF:10,\n%s\n" % name * 1000 + "#EXT-X-ENDLIST\n").encode(),
    "a 90 s track": lambda d, folder, name, target: wav(8000, 90),
}
# An effect is decoded whole, up to 60 s: a longer one is refused. Music streams, so a long
# track plays, at any rate, and says nothing.
ODD_LOGGED = {("music", "1 Hz WAV"): False, ("music", "a 90 s track"): False, ("effect", "a 90 s track"): True}
WINDOW_TOUR = "wait 4\ntap @mainscreen_Play-Button.png\nwait 1.5\nkey back\nwait 1\n"


# What the log must name for a damage, where that is not the file: a sound cut short may still
# play (nothing to report), and a particle file's texture outside the folder is refused by name.
# A particle file may leave any key out and take its default, so missing keys are no error; a
# JPEG cut short decodes as far as it goes (the rest grey), and an MP3 decoder plays garbage
# after a frame header as noise.
LOGGED_AS = {"truncated sound": None, "missing keys": None, "truncated JPEG": None,
             "a frame header and garbage": None,
             "a texture outside the folder": "../../../../etc/passwd"}
# The thumbnail rows lay their items out by the items' sizes: a broken thumbnail moves the rest
# of its row, and the tour would miss the item it picks.
ROW_ITEM = re.compile(r"makeup_thumb_item_|P3_panel_\d")


def damage(src, dst, names, rng, variant, picture_share):
    """Copies the art set into dst and damages some of `names`; returns {file: damage}."""
    shutil.copytree(src, dst)
    pictures = sorted(n for n in names if n.endswith((".png", ".jpg")))
    sounds = sorted(n for n in names if n.endswith((".mp3", ".m4a", ".ogg", ".wav")))
    plists = sorted(n for n in names if n.endswith(".plist"))
    chosen = {}
    for i, n in enumerate(rng.sample(pictures, max(1, int(len(pictures) * picture_share)))):
        kinds = list(PICTURE_DAMAGE)
        chosen[n] = (kinds[(i + variant) % len(kinds)], PICTURE_DAMAGE)
    for i, n in enumerate(sounds):
        kinds = list(SOUND_DAMAGE)
        chosen[n] = (kinds[(i + variant) % len(kinds)], SOUND_DAMAGE)
    for i, n in enumerate(plists):
        kinds = list(PLIST_DAMAGE)
        chosen[n] = (kinds[(i + variant) % len(kinds)], PLIST_DAMAGE)
    for n, (kind, table) in list(chosen.items()):
        path = os.path.join(dst, n)
        if kind == "truncated" and n.endswith(".jpg"):
            chosen[n] = ("truncated JPEG", table)
        if kind == "a header and garbage" and n.endswith(".mp3"):
            chosen[n] = ("a frame header and garbage", table)
        if table[kind] is None:
            os.remove(path)
            os.mkdir(path)
            continue
        if table is PLIST_DAMAGE:
            with open(path) as f:
                text = table[kind](f.read(), rng)
            with open(path, "w") as f:
                f.write(text)
        else:
            with open(path, "rb") as f:
                data = table[kind](f.read(), rng)
            with open(path, "wb") as f:
                f.write(data)
    return {n: kind for n, (kind, _) in chosen.items()}


# --- The tour ---------------------------------------------------------------------------------------
def centre_of(dump, picture):
    """The view point (768 x 1024 window) at the centre of the front-most visible node of the
    dump that shows `picture`, or None."""
    with open(dump) as f:
        root = json.load(f)["root"]
    best, order, stack = None, 0, [(root, True)]
    while stack:
        node, shown = stack.pop()
        shown = shown and node.get("visible")
        box = node.get("box")
        if shown and node.get("picture") == picture and box and None not in box and box[2] > 0:
            order += 1
            key = (node.get("globalZ") or 0, order)
            if best is None or key >= best[0]:
                best = (key, (box[0] + box[2] / 2, 1024 - (box[1] + box[3] / 2)))
        stack.extend((c, shown) for c in reversed(node.get("children", [])))
    return best[1] if best else None


def touched_pictures(intact, touched):
    """Pictures of the intact tour under a point the tour touches, backgrounds aside: damaged,
    they would move or hide what the tour aims at and cut it short."""
    names = set()
    for k, d, x, y in touched:
        path = os.path.join(intact, "dump-%d-%03d.json" % (k, d))
        if not os.path.exists(path):
            continue
        with open(path) as f:
            stack = [json.load(f)["root"]]
        gx, gy = x, 1024 - y
        while stack:
            node = stack.pop()
            box = node.get("box")
            if (node.get("picture") and node.get("visible") and box and None not in box and
                    box[0] <= gx <= box[0] + box[2] and box[1] <= gy <= box[1] + box[3] and
                    box[2] * box[3] < 0.8 * 768 * 1024):
                names.add(node["picture"])
            stack.extend(node.get("children", []))
    return names


def tour_scripts(out, aim_from=None, touched=None):
    """The four scripts without their screenshots, with a dump after every wait into out. With
    aim_from (the folder of an intact tour), `tap @PICTURE` and `drag @PICTURE ...` aim at the
    point where that tour's last dump showed the picture: damage elsewhere must not stop it.
    `touched` collects (script, dumps before it, x, y) of every tap and drag at a point."""
    scripts = []
    for k, path in enumerate(TOUR):
        lines, dumps = [], 0
        with open(path) as f:
            for line in f:
                cmd = line.split("#")[0].strip()
                if cmd.startswith(("screenshot", "dump")) or not cmd:
                    continue
                m = re.match(r"(tap|drag) @(\S+)(.*)", cmd)
                if m and aim_from:
                    point = centre_of(os.path.join(aim_from, "dump-%d-%03d.json" % (k, dumps)), m.group(2))
                    if point:
                        cmd = "%s %d %d%s" % (m.group(1), point[0], point[1], m.group(3))
                lines.append(cmd)
                m = re.match(r"(?:tap|drag) (-?\d+) (-?\d+)", cmd)
                if m and touched is not None:
                    touched.append((k, dumps, int(m.group(1)), int(m.group(2))))
                if cmd.startswith("wait"):
                    dumps += 1
                    lines.append("dump %s" % os.path.join(out, "dump-%d-%03d.json" % (k, dumps)))
        scripts.append("\n".join(lines) + "\n")
    return scripts


def run_tour(exe, assets, out, timeout, aim_from=None):
    """Runs the four scripts over `assets`; returns (problems, log text, trace text, peak KB)."""
    os.makedirs(out, exist_ok=True)
    problems, logs, traces, peak = [], "", "", 0
    for k, text in enumerate(tour_scripts(out, aim_from)):
        script = os.path.join(out, "tour-%d.script" % k)
        with open(script, "w") as f:
            f.write(text)
        log, trace = os.path.join(out, "log-%d.txt" % k), os.path.join(out, "trace-%d.txt" % k)
        cmd = [exe, "--headless", "--seed", "1", "--assets", assets, "--script", script,
               "--log", log, "--trace", trace, "--data-dir", os.path.join(out, "data")]
        env = sanitizer_env()
        with open(os.path.join(out, "stderr-%d.txt" % k), "w+") as err:
            status, kb, hung = run(cmd, env, err, timeout)
            err.seek(0)
            text_err = err.read()
        peak = max(peak, kb)
        if hung:
            problems.append("%s: no end within %d s (a hang)" % (os.path.basename(TOUR[k]), timeout))
        elif status != 0 or SANITIZER_REPORT.search(text_err):
            problems.append("%s: status %s%s; replay: %s" % (
                os.path.basename(TOUR[k]), status, ", a sanitizer report" if
                SANITIZER_REPORT.search(text_err) else "", " ".join(cmd)))
        logs += read(log) + "\f"       # a form feed between the runs' logs
        traces += read(trace)
    return problems, logs, traces, peak


def run(cmd, env, err, timeout):
    """Runs cmd; returns (exit status or -signal, peak resident KB, whether it was killed as hung)."""
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=err, env=env)
    deadline = time.time() + timeout
    while True:
        pid, status, usage = os.wait4(p.pid, os.WNOHANG)
        if pid:
            p.returncode = 0    # reaped here; keeps Popen from waiting for it again
            return os.waitstatus_to_exitcode(status), usage.ru_maxrss, False
        if time.time() > deadline:
            p.kill()
            _, status, usage = os.wait4(p.pid, 0)
            p.returncode = 0
            return None, usage.ru_maxrss, True
        time.sleep(0.02)


def used_files(out, traces):
    names = set()
    for n in os.listdir(out):
        if n.startswith("dump-"):
            with open(os.path.join(out, n)) as f:
                stack = [json.load(f)["root"]]
            while stack:
                node = stack.pop()
                if node.get("picture"):
                    names.add(node["picture"])
                stack.extend(node.get("children", []))
    names |= set(re.findall(r"(?:music play|effect play) (.+?\.(?:mp3|m4a|ogg|wav))", traces))
    return names


def window_sounds(exe, assets, out, timeout, jobs):
    """The title and level select in a window over art sets with odd sounds; returns (problems,
    count of odd files tried, the peak memory of each kind's run as text, the intact run's peak
    KB)."""
    env = sanitizer_env()
    env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")

    def tour(folder, name):
        run_dir = os.path.join(out, name)
        os.makedirs(run_dir, exist_ok=True)
        script, log, trace = (os.path.join(run_dir, n) for n in ("tour.script", "log.txt", "trace.txt"))
        with open(script, "w") as f:
            f.write(WINDOW_TOUR)
        cmd = [exe, "--seed", "1", "--assets", folder, "--script", script, "--log", log, "--trace", trace,
               "--data-dir", os.path.join(run_dir, "data")]
        with open(os.path.join(run_dir, "stderr.txt"), "w+") as err:
            status, kb, hung = run(cmd, env, err, timeout)
            err.seek(0)
            text_err = err.read()
        problems = []
        if hung:
            problems.append("%s: no end within %d s (a hang)" % (name, timeout))
        elif status != 0 or SANITIZER_REPORT.search(text_err):
            problems.append("%s: status %s%s; replay: SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy %s" % (
                name, status, ", a sanitizer report" if SANITIZER_REPORT.search(text_err) else "", " ".join(cmd)))
        return problems, read(log), read(trace), kb

    problems, _, trace, intact_peak = tour(assets, "intact")
    if problems:
        return problems, 0, "-", intact_peak
    music = sorted(set(re.findall(r"music play (.+?\.(?:mp3|m4a|wav)) ", trace)))
    effects = sorted(set(re.findall(r"effect play (.+?\.(?:mp3|m4a|wav)) ->", trace)) - set(music))
    if not music or not effects:
        return ["the window's tour played no music or no effect: %s" % trace], 0, "-", intact_peak
    outside = os.path.join(out, "outside")
    os.makedirs(outside, exist_ok=True)
    target = os.path.join(outside, "private-recording.mp3")
    shutil.copy(os.path.join(assets, music[0]), target)
    limit = 2 * intact_peak + 256 * 1024

    def variant(kind):
        folder = os.path.join(out, kind.replace(" ", "-"), "assets")
        shutil.copytree(assets, folder)
        os.makedirs(os.path.join(os.path.dirname(folder), "outside"), exist_ok=True)
        shutil.copy(target, os.path.join(os.path.dirname(folder), "outside"))
        expected = {}
        for role, names in (("music", music), ("effect", effects)):
            for n in names:
                path = os.path.join(folder, n)
                if ODD_SOUNDS[kind] is None:
                    with open(path, "wb") as f:
                        f.truncate((32 << 20) + 1)
                else:
                    with open(path, "rb") as f:
                        data = ODD_SOUNDS[kind](f.read(), folder, n, target)
                    with open(path, "wb") as f:
                        f.write(data)
                expected[n] = ODD_LOGGED.get((role, kind), True)
        found, logs, _, peak = tour(folder, os.path.join(kind.replace(" ", "-"), "run"))
        for n, logged in sorted(expected.items()):
            lines = [line for line in logs.splitlines() if '"%s"' % n in line]
            if logged and len(lines) != 1:
                found.append("%s (%s): %d log lines name it, not one" % (n, kind, len(lines)))
            if not logged and lines:
                found.append("%s (%s) plays, yet the log says: %s" % (n, kind, lines[0]))
        if peak > limit:
            found.append("%s: peak memory %.0f MB, above the bound of %.0f MB" % (kind, peak / 1024, limit / 1024))
        return found, len(expected), peak

    tried, peaks = 0, []
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for kind, (found, count, peak) in zip(ODD_SOUNDS, pool.map(variant, ODD_SOUNDS)):
            problems += found
            tried += count
            peaks.append("%s %.0f MB" % (kind, peak / 1024))
    return problems, tried, ", ".join(peaks), intact_peak


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--exe", required=True)
    ap.add_argument("--assets", required=True, help="the intact art set")
    ap.add_argument("--variants", type=int, default=8)
    ap.add_argument("--share", type=float, default=0.4, help="share of the tour's pictures damaged")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--timeout", type=int, default=120)
    ap.add_argument("--out", default="out/broken-art")
    ap.add_argument("--no-window", action="store_true", help="leave out the sound tour in a window")
    a = ap.parse_args()
    shutil.rmtree(a.out, ignore_errors=True)
    intact = os.path.join(a.out, "intact")
    problems, _, traces, intact_peak = run_tour(a.exe, a.assets, intact, a.timeout)
    if problems:
        print("broken art: the tour fails over the intact art set:\n  " + "\n  ".join(problems))
        return 1
    touched = []
    tour_scripts(os.path.join(a.out, "aimed"), aim_from=intact, touched=touched)
    aimed = set()
    for path in TOUR:
        with open(path) as f:
            aimed |= set(re.findall(r"@(\S+)", f.read()))
    names = {n for n in used_files(intact, traces) - touched_pictures(intact, touched) - aimed
             if os.path.isfile(os.path.join(a.assets, n)) and not ROW_ITEM.match(n)}
    names |= {n for n in os.listdir(a.assets) if n.endswith(".plist")}
    limit = 2 * intact_peak + 256 * 1024

    def variant(v):
        rng = random.Random(v)
        out = os.path.join(a.out, "variant-%d" % v)
        bad = damage(a.assets, os.path.join(out, "assets"), names, rng, v, a.share)
        with open(os.path.join(out, "damage.json"), "w") as f:
            json.dump(bad, f, indent=1, sort_keys=True)
        problems, logs, _, peak = run_tour(a.exe, os.path.join(out, "assets"), os.path.join(out, "run"),
                                           a.timeout)
        unlogged = sorted(n for n in bad if LOGGED_AS.get(bad[n], n) and LOGGED_AS.get(bad[n], n) not in logs)
        if unlogged:
            problems.append("no log line names %d damaged files: %s" % (len(unlogged), ", ".join(
                "%s (%s)" % (n, bad[n]) for n in unlogged[:10])))
        repeated = sorted(n for n in bad for run in logs.split("\f")
                          if sum('"%s"' % n in line for line in run.splitlines()) > 1)
        if repeated:
            problems.append("more than one log line in one run for %s" % ", ".join(sorted(set(repeated))[:10]))
        if peak > limit:
            problems.append("peak memory %.0f MB, above the bound of %.0f MB" % (peak / 1024, limit / 1024))
        return v, bad, problems, peak

    failed, tried, kinds, peak_all = 0, 0, set(), intact_peak
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for v, bad, problems, peak in pool.map(variant, range(1, a.variants + 1)):
            tried += len(bad)
            kinds |= {(os.path.splitext(n)[1], k) for n, k in bad.items()}
            peak_all = max(peak_all, peak)
            if problems:
                failed += 1
                print("broken art: variant %d (its damage in %s/variant-%d/damage.json):\n  %s"
                      % (v, a.out, v, "\n  ".join(problems)))
    print("broken art: %d variants, %d bad files tried (%d kinds of damage), %s; peak memory %.0f MB"
          " (intact tour %.0f MB)" % (a.variants, tried, len(kinds), "%d variants FAILED" % failed if failed
                                      else "no crash or hang, every bad file logged in one line a run",
                                      peak_all / 1024, intact_peak / 1024))
    if a.no_window:
        return 1 if failed else 0
    problems, tried, peak, intact_peak = window_sounds(a.exe, a.assets, os.path.join(a.out, "window-sounds"),
                                                      a.timeout, a.jobs)
    for p in problems:
        print("broken art: window sounds: " + p)
    print("broken art: window sounds: %d kinds, %d odd sound files played, %s; peak memory: %s (intact %.0f MB)"
          % (len(ODD_SOUNDS), tried, "FAILED" if problems else "no crash or hang, each logged as it should be",
             peak, intact_peak / 1024))
    return 1 if failed or problems else 0


if __name__ == "__main__":
    sys.exit(main())
