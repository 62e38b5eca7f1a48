#!/usr/bin/env python3
"""A monkey for the headless game: seeded random input over the whole game.

For each seed it writes a runner script (taps, drags, several fingers at once, the back key,
background and foreground, both host callbacks with odd values, fast scene changes), runs the
executable on it with that seed and checks the run: exit status 0, no sanitizer report, no hang
(a timeout per run). The script is built of episodes: each one goes back to the title screen by
the back key, walks to a screen chosen with weights that favour the places this seed has seen
least (title, level select, the three activities, the settings overlay, the spa's four tray
pages), and plays there for a while. Taps aim at points taken from the screens' layouts in the
default 768 x 1024 window (view pixels, y down), mixed with taps anywhere. Dumps taken inside
the script show what was reached; the coverage line counts screens, tools picked and items
chosen from them and from the trace.

The script a seed ran is the script that reproduces it: on a failure the monkey prints the
seed, the script's path and the command line to replay it.

  tools/monkey.py --exe build-asan/desktop/glimmerparlor --seeds 20 --minutes 10 --jobs 2
  tools/monkey.py --exe build/desktop/glimmerparlor --soak 3       (one run of 3 game-hours,
                                                                   peak memory per game-hour)
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time

from checks import SANITIZER_REPORT, sanitizer_env

# --- Points of the layouts (view pixels of the 768 x 1024 window) --------------------------------
PLAY = (384, 920)
TITLE_POINTS = [PLAY, (184, 944), (684, 74)]             # play, sound, more games
LEVEL_BUTTONS = {"MakeUp": (584, 362), "DressupView": (384, 762), "Spa_view": (184, 362)}
LEVEL_POINTS = list(LEVEL_BUTTONS.values()) + [(70, 69)]  # and the home button
# Settings overlay: the settings button and where the level and sound buttons unfold to.
OVERLAY = {"MakeUp": [(64, 72), (174, 72), (284, 72)],
           "DressupView": [(64, 72), (174, 72), (284, 72)],
           "Spa_view": [(64, 79), (64, 189), (64, 299)]}
MAKEUP_TOOLS = [(140, 924), (390, 924), (640, 924)]      # the tool bar's visible slots
MAKEUP_ROW_X = 716                                       # the open row's window: y 151 to 801
DRESSUP_SELECTORS = [(80, 274), (80, 424), (80, 574), (80, 724)]
DRESSUP_ITEM_X = 718                                     # the item panel: y 154 to 864
SPA_NEXT, SPA_PREV = (703, 969), (65, 969)
# The tray icons of each of the four pages (tool number, centre on the screen).
SPA_TRAY = {1: [(1, 180, 907), (2, 384, 909), (3, 625, 906)],
            2: [(4, 132, 876), (5, 382, 853), (6, 632, 853)],
            3: [(7, 67, 901), (8, 372, 909), (9, 392, 906)],
            4: [(101, 72, 875), (102, 142, 875), (11, 382, 909), (12, 622, 912)]}
FACE = (200, 560, 250, 720)                              # x0, x1, y0, y1 of the character's face
ODD_RATIOS = ["nan", "inf", "-inf", "0", "-1", "-0", "1e-30", "1e30", "0.5", "0.85", "2", "1"]

TARGETS = ["Main_Screen", "Level_Screen", "MakeUp", "DressupView", "Spa_view", "overlay",
           "spa page 1", "spa page 2", "spa page 3", "spa page 4"]


class Script:
    """A runner script being written, with its game time."""

    def __init__(self, rng, dump_dir):
        self.rng, self.dump_dir, self.lines, self.seconds, self.dumps = rng, dump_dir, [], 0.0, 0
        self.page = 1                                    # the spa tray's page, as the script thinks

    def add(self, line, seconds=1 / 60):
        self.lines.append(line)
        self.seconds += seconds

    def wait(self, s):
        self.add("wait %.3g" % s, round(s * 60) / 60)

    def tap(self, p, jitter=0):
        x, y = p
        j = self.rng.uniform
        self.add("tap %d %d" % (x + j(-jitter, jitter), y + j(-jitter, jitter)), 2 / 60)

    def drag(self, a, b, s):
        self.add("drag %d %d %d %d %.2f" % (a[0], a[1], b[0], b[1], s), s + 2 / 60)

    def dump(self):
        self.dumps += 1
        self.add("dump %s" % os.path.join(self.dump_dir, "%04d.json" % self.dumps), 0)


def anywhere(rng):
    return (rng.uniform(-20, 788), rng.uniform(-20, 1044))


def face_point(rng):
    return (rng.uniform(FACE[0], FACE[1]), rng.uniform(FACE[2], FACE[3]))


def go_home(s):
    """From any screen to the title screen: the back key leaves an activity for level select
    and level select for the title screen; on the title screen it only asks the host."""
    s.add("foreground")
    for _ in range(3):
        s.add("key back")
        s.wait(1.2)
    s.wait(2.2)


def go_to(s, screen):
    if screen in ("Main_Screen",):
        return
    s.tap(PLAY, 8)
    s.wait(2.5)
    if screen == "Level_Screen":
        return
    s.tap(LEVEL_BUTTONS[screen], 30)
    s.wait(s.rng.choice([1.2, 2.0, 3.0]))


def fingers(s, rng):
    """Two to four fingers down at once, moving together, lifted in any order."""
    n = rng.randint(2, 4)
    pts = [anywhere(rng) for _ in range(n)]
    for i, (x, y) in enumerate(pts):
        s.add("down %d %d %d" % (i + 1, x, y))
    for _ in range(rng.randint(1, 8)):
        for i in range(n):
            x, y = pts[i] = (pts[i][0] + rng.uniform(-40, 40), pts[i][1] + rng.uniform(-40, 40))
            s.add("move %d %d %d" % (i + 1, x, y))
    order = list(range(n))
    rng.shuffle(order)
    for i in order:
        s.add("up %d %d %d" % (i + 1, *pts[i]))


def slow_drag(s, rng, start, end, seconds, dump_midway):
    """A drag written move by move, so that a dump can look at the held tool half-way."""
    steps = max(2, int(seconds * 60 / 4))
    s.add("down 0 %d %d" % start)
    for k in range(1, steps + 1):
        f = k / steps
        x = start[0] + (end[0] - start[0]) * f + rng.uniform(-15, 15)
        y = start[1] + (end[1] - start[1]) * f + rng.uniform(-15, 15)
        s.add("move 0 %d %d" % (x, y))
        s.wait(3 / 60)
        if dump_midway and k == steps // 2:
            s.dump()
    s.add("up 0 %d %d" % end)


def common_action(s, rng, screen):
    """Input that every screen gets now and then."""
    r = rng.random()
    if r < 0.30:
        s.tap(anywhere(rng))
    elif r < 0.45:
        s.drag(anywhere(rng), anywhere(rng), rng.choice([0, 0.05, 0.3, 1]))
    elif r < 0.60:
        fingers(s, rng)
    elif r < 0.68:
        s.add("background")
        s.wait(rng.choice([0, 0.1, 2]))
        s.add("foreground")
    elif r < 0.78:
        s.add("host resetViewScale %s" % rng.choice(ODD_RATIOS))
        if rng.random() < 0.5:
            s.add("host saveShareCallback")
        s.wait(rng.uniform(0, 0.5))
        s.add("host resetViewScale 1")       # taps of this episode aim at the unsquashed layout
    elif r < 0.84:
        s.add("host saveShareCallback")
    elif r < 0.90 and screen in OVERLAY:
        # The settings overlay: unfold it and press its buttons, now and then the level button.
        setting, level, sound = OVERLAY[screen]
        s.tap(setting)
        s.wait(rng.choice([0.1, 0.6, 1.0]))
        s.tap(sound)
        s.wait(rng.choice([0.1, 0.4]))
        if rng.random() < 0.3:
            s.dump()
        if rng.random() < 0.15:
            s.tap(level)
            s.wait(0.6)
            return "left"
        s.tap(setting)
    else:
        # A fast scene change: through level select into an activity and straight out again.
        s.add("key back")
        s.wait(rng.choice([0, 0.05, 1.1]))
        s.tap(rng.choice(LEVEL_POINTS))
        s.wait(rng.choice([0, 0.1, 0.5]))
        s.add("key back")
        return "left"
    s.wait(rng.choice([0, 1 / 60, 0.2, 0.5, 1.5]))
    return None


def screen_action(s, rng, screen):
    """Input aimed at the screen's own buttons, tools and items."""
    if screen == "Main_Screen":
        s.tap(rng.choice(TITLE_POINTS), 20)
        return "left"
    if screen == "Level_Screen":
        s.tap(rng.choice(LEVEL_POINTS), 40)
        return "left"
    if screen == "MakeUp":
        r = rng.random()
        if r < 0.4:
            s.tap(rng.choice(MAKEUP_TOOLS), 40)
            s.wait(rng.choice([0.2, 0.7, 1.5]))
        elif r < 0.75:
            s.tap((MAKEUP_ROW_X, rng.uniform(160, 790)), 10)
        elif r < 0.9:
            left = rng.random() < 0.6
            s.drag((700, 924) if left else (100, 924), (200, 924) if left else (650, 924), 0.5)
            s.wait(1.5)
        else:
            y0 = rng.uniform(200, 750)
            s.drag((MAKEUP_ROW_X, y0), (MAKEUP_ROW_X, rng.uniform(150, 800)), rng.choice([0.2, 0.5]))
            s.wait(1.0)
    elif screen == "DressupView":
        if rng.random() < 0.35:
            s.tap(rng.choice(DRESSUP_SELECTORS), 20)
            s.wait(rng.choice([0.3, 1.0]))
        else:
            s.tap((DRESSUP_ITEM_X, rng.uniform(160, 860)), 10)
    elif screen == "Spa_view":
        r = rng.random()
        if r < 0.15:
            forward = rng.random() < 0.5
            s.tap(SPA_NEXT if forward else SPA_PREV, 10)
            s.page = max(1, min(4, s.page + (1 if forward else -1)))
            s.wait(0.6)
            s.dump()
        else:
            # Mostly the tools of the page the arrows should have brought; now and then another
            # page's, where the tray may still be sliding.
            page = s.page if rng.random() < 0.9 else rng.randint(1, 4)
            tool, x, y = rng.choice(SPA_TRAY[page])
            slow_drag(s, rng, (x, y - 20), face_point(rng), rng.uniform(0.5, 4), rng.random() < 0.3)
    s.wait(rng.choice([0, 0.1, 0.4, 1.0]))
    return None


def generate(seed, minutes, dump_dir):
    rng = random.Random(seed)
    s = Script(rng, dump_dir)
    s.wait(4.5)                                       # the splash, then the title's buttons fly in
    s.dump()
    visits = {t: 0 for t in ["Main_Screen", "Level_Screen", "MakeUp", "DressupView", "Spa_view"]}
    pages = {p: 0 for p in range(1, 5)}
    while s.seconds < minutes * 60:
        # Least-visited screens weigh most; the activities carry the overlay and the spa pages.
        weights = [1.0 / (1 + visits[t]) * (3 if t in OVERLAY else 1) for t in visits]
        screen = rng.choices(list(visits), weights)[0]
        visits[screen] += 1
        go_home(s)
        go_to(s, screen)
        if screen == "Spa_view":
            # The tray starts on page 1: page on to the page this seed has seen least.
            s.page = rng.choices([1, 2, 3, 4], [1.0 / (1 + pages[p]) for p in range(1, 5)])[0]
            pages[s.page] += 1
            for _ in range(s.page - 1):
                s.tap(SPA_NEXT, 10)
                s.wait(0.6)
        s.dump()
        end = s.seconds + rng.uniform(15, 60)
        while s.seconds < end:
            left = (common_action if rng.random() < 0.35 else screen_action)(s, rng, screen)
            if left:
                break
        s.dump()
    return s


# --- Coverage ---------------------------------------------------------------------------------------
def walk(node):
    yield node
    for c in node.get("children", []):
        yield from walk(c)


def on_screen(n):
    box = n.get("box")
    return (n.get("visible") and box and None not in box and box[2] > 1 and box[3] > 1 and
            box[0] < 768 and box[0] + box[2] > 0 and box[1] < 1024 and box[1] + box[3] > 0)


def coverage(run_dir):
    seen, tools, items = set(), set(), set()
    with open(os.path.join(run_dir, "trace.txt"), errors="replace") as f:
        for line in f:
            m = re.match(r"t=\S+ scene (\S+)", line)
            if m:
                seen.add(m.group(1))
    dumps = os.path.join(run_dir, "dumps")
    for name in sorted(os.listdir(dumps)):
        with open(os.path.join(dumps, name)) as f:
            d = json.load(f)
        nodes = list(walk(d["root"]))
        pics = {}
        for n in nodes:
            if n.get("picture") and on_screen(n):
                pics.setdefault(n["picture"], n)
        if "setting_1.png" in pics and "setting_2.png" in pics:
            a, b = pics["setting_1.png"]["box"], pics["setting_2.png"]["box"]
            if abs(a[0] - b[0]) + abs(a[1] - b[1]) > 50:
                seen.add("overlay")
        for n in nodes:
            kids = [c.get("picture") or "" for c in n.get("children", [])]
            if d["scene"] == "Spa_view" and "Ph2_P_Tool_1.png" in kids and n.get("tag") in (1, 2, 3, 4):
                seen.add("spa page %d" % n["tag"])
        for p in pics:
            m = re.match(r"makeup_thumb_item_(\d+)_\d+\.png", p)
            if m:
                tools.add("makeup %s" % m.group(1))
            m = re.match(r"Ph2_Use_Tool_(\d+)\.png", p)
            if m:
                tools.add("spa %s" % m.group(1))
            m = re.match(r"(makeup_use_item|P3_char_item)_(\d+)_(\d+)\.png", p)
            if m and m.group(3) != "1":
                items.add(p)
    return seen, tools, items


# --- Runs -------------------------------------------------------------------------------------------
def run_seed(exe, seed, minutes, out, timeout, assets):
    run_dir = os.path.join(out, "seed-%d" % seed)
    shutil.rmtree(run_dir, ignore_errors=True)
    os.makedirs(os.path.join(run_dir, "dumps"))
    script = generate(seed, minutes, os.path.join(run_dir, "dumps"))
    path = os.path.join(run_dir, "monkey.script")
    with open(path, "w") as f:
        f.write("# tools/monkey.py seed %d: replay with --headless --seed %d --script %s\n"
                % (seed, seed, os.path.basename(path)))
        f.write("\n".join(script.lines) + "\n")
    cmd = [exe, "--headless", "--seed", str(seed), "--script", path,
           "--trace", os.path.join(run_dir, "trace.txt"), "--log", os.path.join(run_dir, "log.txt"),
           "--data-dir", os.path.join(run_dir, "data")]
    if assets:
        cmd += ["--assets", assets]
    env = sanitizer_env()
    problem = None
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                           env=env)
        err = p.stderr.decode(errors="replace")
        with open(os.path.join(run_dir, "stderr.txt"), "w") as f:
            f.write(err)
        if SANITIZER_REPORT.search(err):
            problem = "a sanitizer report"
        elif p.returncode != 0:
            problem = "exit status %d" % p.returncode
    except subprocess.TimeoutExpired:
        problem = "no end within %d s (a hang)" % timeout
    result = {"seed": seed, "script": path, "seconds": script.seconds, "problem": problem,
              "cmd": " ".join(cmd), "run_dir": run_dir}
    if not problem:
        result["coverage"] = coverage(run_dir)
    return result


def soak(exe, hours, out, seed, assets, shots_every=0):
    """One run of HOURS of game time, sampling the process's memory against the game time of
    its trace; prints the peak resident size of each game-hour. With SHOTS_EVERY, a screenshot
    every that many game-minutes (as a tester's long run takes them)."""
    run_dir = os.path.join(out, "soak")
    shutil.rmtree(run_dir, ignore_errors=True)
    os.makedirs(os.path.join(run_dir, "dumps"))
    script = generate(seed, hours * 60, os.path.join(run_dir, "dumps"))
    # Dumps of hours of play would fill the disk: the soak keeps only the input.
    lines = [l for l in script.lines if not l.startswith("dump ")]
    if shots_every:
        shot, elapsed, due = os.path.join(run_dir, "shot.png"), 0.0, shots_every * 60.0
        with_shots = []
        for l in lines:
            with_shots.append(l)
            elapsed += float(l.split()[1]) if l.startswith("wait ") else 1 / 60
            if elapsed >= due and not l.startswith("down ") and not l.startswith("move "):
                with_shots.append("screenshot " + shot)
                due += shots_every * 60.0
        lines = with_shots
    path = os.path.join(run_dir, "soak.script")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    trace = os.path.join(run_dir, "trace.txt")
    cmd = [exe, "--headless", "--seed", str(seed), "--script", path, "--trace", trace,
           "--log", os.path.join(run_dir, "log.txt"), "--data-dir", os.path.join(run_dir, "data")]
    if assets:
        cmd += ["--assets", assets]
    p = subprocess.Popen(cmd)
    peaks = {}
    while p.poll() is None:
        try:
            with open("/proc/%d/status" % p.pid) as f:
                rss = int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))
            with open(trace, "rb") as f:
                f.seek(max(0, os.path.getsize(trace) - 300))
                last = f.read().decode(errors="replace").strip().splitlines()[-1]
            hour = int(float(last.split()[0][2:]) // 3600)
            peaks[hour] = max(peaks.get(hour, 0), rss)
        except (OSError, AttributeError, IndexError, ValueError):
            pass
        time.sleep(0.2)
    if p.returncode != 0:
        print("soak: seed %d failed with exit status %d; script %s" % (seed, p.returncode, path))
        return 1
    for h in sorted(peaks):
        print("soak: game-hour %d: peak resident %.1f MB" % (h + 1, peaks[h] / 1024))
    first, last = peaks[min(peaks)], peaks[max(peaks)]
    print("soak: %g game-hours, seed %d, peak %.1f MB in the first hour, %.1f MB in the last (%+.1f %%)"
          % (hours, seed, first / 1024, last / 1024, 100.0 * (last - first) / first))
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--exe", required=True)
    ap.add_argument("--assets")
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--timeout", type=int, default=240, help="seconds a run may take")
    ap.add_argument("--out", default="out/monkey")
    ap.add_argument("--soak", type=float, metavar="HOURS")
    ap.add_argument("--shots", type=float, default=0, metavar="MINUTES",
                    help="with --soak: a screenshot every MINUTES of game time")
    a = ap.parse_args()
    if a.soak:
        return soak(a.exe, a.soak, a.out, a.first_seed, a.assets, a.shots)
    seeds = range(a.first_seed, a.first_seed + a.seeds)
    failed, total_seconds, whole = [], 0.0, 0
    seen, tools, items = set(), set(), set()
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for r in pool.map(lambda sd: run_seed(a.exe, sd, a.minutes, a.out, a.timeout, a.assets), seeds):
            total_seconds += r["seconds"]
            if r["problem"]:
                failed.append(r)
                print("monkey: seed %d FAILED: %s\n  script: %s\n  replay: %s\n  output: %s"
                      % (r["seed"], r["problem"], r["script"], r["cmd"], r["run_dir"]))
                continue
            s, t, i = r["coverage"]
            whole += all(x in s for x in TARGETS)
            seen |= s; tools |= t; items |= i
    missing = [t for t in ["SplashScreen"] + TARGETS if t not in seen]
    print("monkey: %d seeds, %.2f game-hours, %d failed; screens, overlay and spa pages %d/%d%s"
          " (all of them in %d seeds); tools picked %d; items chosen %d"
          % (len(seeds), total_seconds / 3600, len(failed), len(TARGETS) + 1 - len(missing),
             len(TARGETS) + 1, " (never: %s)" % ", ".join(missing) if missing else "", whole,
             len(tools), len(items)))
    return 1 if failed or missing else 0


if __name__ == "__main__":
    sys.exit(main())
