#!/usr/bin/env python3
"""Listens to the game as a player hears it: plays a script in a real window under Xvfb, with
SDL's disk audio driver writing the mixer's output (signed 16-bit stereo) to a file, then
reports sox's levels of that recording and counts the clipped samples: those at full scale,
where the mixer's sum of the music and the effects was cut off. Exits 1 if any sample clipped.

  tools/audio_check.py [--build build] [--assets DIR] [--script FILE | --quick] [--keep FILE]

The run takes as long as the script's game time (a window plays in real time): the tour of
every screen and activity (desktop/tour.script, the default) takes about six minutes. --quick
plays a short tour of its own in about 45 s: the title, a few makeup and dress-up items with
their sparkles, and in the spa the soap zig-zagged over the face until its sparkle (rubs, taps
and the sparkle over the music: where the mix is fullest), then the shower.
"""
import argparse
import array
import os
import shutil
import subprocess
import sys
import tempfile

import treatment_times

RATE, CHANNELS = 44100, 2  # what the game's mixer opens

QUICK_TOUR = """wait 1
wait 3.5
tap @mainscreen_Play-Button.png
wait 2.5
tap @Level_1.png
wait 1
tap @makeup_character_tool_1.png
wait 1.5
tap @makeup_thumb_item_1_9.png
wait 0.5
tap @makeup_character_tool_2.png
wait 0.6
tap @makeup_thumb_item_2_7.png
wait 0.5
tap @setting_1.png
wait 0.6
tap @setting_2.png
wait 3
tap @Level_2.png
wait 3
tap @P3_panel_1_5.png
wait 0.5
tap 80 574
wait 1
tap @P3_panel_3_7.png
wait 0.5
tap @setting_1.png
wait 0.6
tap @setting_2.png
wait 3
tap @Level_3.png
wait 1
"""


def quick_tour(build, assets, work):
    """The short tour's script: QUICK_TOUR, then the soap's zig-zag over the face (as
    tools/treatment_times.py plays it) and the shower held over the face."""
    game = treatment_times.Game(build, assets, work)
    spa = treatment_times.Spa(game)
    offset = treatment_times.soap_offset(spa, game)
    script = QUICK_TOUR + "down 0 {:.1f} {:.1f}\n".format(*spa.icon(1, "Ph2_P_Tool_1.png"))
    for point in treatment_times.zig_zag(spa, 24, 400, False, False, seconds=13):
        script += treatment_times.move(spa.on_screen((point[0] - offset[0], point[1] - offset[1])))
    script += "up 0 0 0\nwait 0.3\n"
    script += "down 0 384 909\nmove 0 390 760\nmove 0 396 599\nwait 4\nup 0 396 599\nwait 1\n"
    path = os.path.join(work, "quick.script")
    with open(path, "w") as f:
        f.write(script)
    return path


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--assets", help="the art set (default: the build's)")
    parser.add_argument("--script", default=os.path.join(root, "desktop", "tour.script"))
    parser.add_argument("--quick", action="store_true", help="the short tour instead of a script")
    parser.add_argument("--keep", help="also keep the recording here, as a WAV file")
    args = parser.parse_args()
    game = os.path.abspath(os.path.join(args.build, "desktop", "glimmerparlor"))
    assets = args.assets or os.path.join(args.build, "assets")
    for tool in ("Xvfb", "sox"):
        if not shutil.which(tool):
            sys.exit(f"audio_check: needs {tool} (tools/install-deps.sh installs it)")
    if not os.access(game, os.X_OK):
        sys.exit(f"audio_check: no game at {game} (build it first)")
    if not os.path.isfile(args.script):
        sys.exit(f"audio_check: no script {args.script}")

    with tempfile.TemporaryDirectory() as work:
        if args.quick:
            args.script = quick_tour(args.build, assets, work)
        recording = os.path.join(work, "mix.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=recording)
        for folder in ("tour", "screenshots"):  # where the scripts leave their pictures
            os.makedirs(os.path.join(work, folder))
        command = [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "xvfb_session.py"),
                   "--screen", "1024x1280x24", game, "--seed", "1",
                   "--assets", os.path.abspath(assets), "--data-dir", os.path.join(work, "data"),
                   "--script", os.path.abspath(args.script), "--log", os.path.join(work, "log.txt")]
        done = subprocess.run(command, cwd=work, env=env, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"audio_check: the game failed ({done.returncode}): {done.stderr.strip()}")
        if not os.path.isfile(recording) or os.path.getsize(recording) == 0:
            sys.exit("audio_check: the disk audio driver wrote nothing (no sound device opened?)")

        raw = ["-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", str(CHANNELS), recording]
        stats = subprocess.run(["sox", *raw, "-n", "stats"], capture_output=True, text=True)
        if stats.returncode != 0:
            sys.exit(f"audio_check: sox failed: {stats.stderr.strip()}")
        if args.keep:
            subprocess.run(["sox", *raw, args.keep], check=True)

        samples = array.array("h")
        with open(recording, "rb") as f:
            samples.frombytes(f.read())
        if sys.byteorder != "little":
            samples.byteswap()
        clipped = samples.count(32767) + samples.count(-32768)

    wanted = ("Pk lev dB", "RMS lev dB", "RMS Pk dB", "Length s")
    levels = [line for line in stats.stderr.splitlines() if line.startswith(wanted)]
    print(f"audio_check: {os.path.basename(args.script)}, {len(samples) // CHANNELS / RATE:.1f} s mixed")
    for line in levels:
        print("  " + " ".join(line.split()))
    print(f"audio_check: {clipped} clipped samples")
    return 1 if clipped else 0


if __name__ == "__main__":
    sys.exit(main())
