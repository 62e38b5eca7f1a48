#!/usr/bin/env python3
"""Settings durability: the game killed (SIGKILL) at random moments while the sound setting
flips and flushes, again and again on the same settings file.

Each round launches the headless game on a script that opens the makeup activity's settings
overlay and presses its sound button in a loop (every press sets "isMusicOn" and flushes the
store), kills it after a random time and then reads the settings file. The file must always be
whole: valid JSON with every key, a key the game does not know still there, "isMusicOn" the
value of the last press the trace shows or of the one before it (old or new, never anything
else), and nothing ever moved aside as damaged by the next launch.

  tools/settings_kill.py --exe build/desktop/glimmerparlor --kills 1000
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

from checks import read

# The makeup activity's settings button, then its sound button once unfolded (view pixels).
SCRIPT_HEAD = "wait 4.5\ntap 384 920\nwait 2.5\ntap 584 362\nwait 1.2\ntap 64 72\nwait 0.6\n"
PRESS = "tap 284 72\nwait 0.35\n"      # longer than the overlay's 0.3 s settling after a press
PLAYER_KEY = "playerStars"             # a key of another version of the game: it must be kept


def check(data, trace, before):
    """None when the file is whole and holds the old or the new value, else what is wrong."""
    path = os.path.join(data, "settings.json")
    try:
        with open(path) as f:
            values = json.load(f)
    except (OSError, ValueError) as e:
        return "the settings file is not whole: %s" % e
    if not isinstance(values, dict):
        return "the settings file holds no object"
    aside = [n for n in os.listdir(data) if ".corrupt" in n]
    if aside:
        return "a launch found a damaged file and moved it aside: %s" % aside
    if values.get(PLAYER_KEY) != 7:
        return "the key %s was lost: %s" % (PLAYER_KEY, values)
    if not isinstance(values.get("isGameLaunchFirstTime"), bool) or not isinstance(
            values.get("AdScaleRatio"), (int, float)):
        return "a key was lost: %s" % values
    sets = re.findall(r"store set isMusicOn (true|false)", read(trace))
    # A launch killed before its first set left the value it found.
    allowed = {s == "true" for s in sets[-2:]} or {before}
    if values.get("isMusicOn") not in allowed:
        return "isMusicOn is %r, neither the old nor the new value %s" % (values.get("isMusicOn"), allowed)
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--exe", required=True)
    ap.add_argument("--kills", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default="out/settings-kill")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    shutil.rmtree(a.out, ignore_errors=True)
    data = os.path.join(a.out, "data")
    os.makedirs(data)
    script = os.path.join(a.out, "presses.script")
    with open(script, "w") as f:
        f.write(SCRIPT_HEAD + PRESS * 5000)
    with open(os.path.join(data, "settings.json"), "w") as f:
        json.dump({"AdScaleRatio": 1.0, "isGameLaunchFirstTime": False, "isMusicOn": True,
                   PLAYER_KEY: 7}, f)
    trace = os.path.join(a.out, "trace.txt")
    started = time.time()
    pressed = mid_write = 0
    before = True
    for round_ in range(1, a.kills + 1):
        if os.path.exists(trace):
            os.remove(trace)
        p = subprocess.Popen([a.exe, "--headless", "--seed", str(round_), "--script", script,
                              "--data-dir", data, "--trace", trace,
                              "--log", os.path.join(a.out, "log.txt")],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Most kills fall among the presses, at a random moment after the first one shows in the
        # trace; some fall in the launch and its own writes before them.
        launched = time.time()
        if rng.random() >= 0.15:
            while (time.time() - launched < 5 and p.poll() is None and
                   "store set isMusicOn" not in read(trace).partition("scene MakeUp")[2]):
                time.sleep(0.002)
        time.sleep(rng.uniform(0.002, 0.06))
        delay = time.time() - launched
        p.send_signal(signal.SIGKILL)
        p.wait()
        if p.returncode != -signal.SIGKILL:
            print("settings kill: round %d: the game ended by itself (status %d) before the kill"
                  % (round_, p.returncode))
            return 1
        # A temporary file of this round's: a write was under way when the kill came.
        mid_write += any(name.startswith(".gp-") and os.path.getmtime(os.path.join(data, name)) >= launched
                         for name in os.listdir(data))
        pressed += "store set isMusicOn" in read(trace).partition("scene MakeUp")[2]
        problem = check(data, trace, before)
        if problem:
            print("settings kill: round %d (%.0f ms after the launch): %s; files in %s"
                  % (round_, delay * 1000, problem, data))
            return 1
        with open(os.path.join(data, "settings.json")) as f:
            before = json.load(f)["isMusicOn"]
    print("settings kill: %d SIGKILLs in %.0f s (%d after at least one press, %d with a write under way);"
          " the file was whole with the old or the new value every time, nothing lost"
          % (a.kills, time.time() - started, pressed, mid_write))
    return 0


if __name__ == "__main__":
    sys.exit(main())
