#!/usr/bin/env python3
"""How long the spa's soap, steam and mask steps take when a player zig-zags the tool over the
face: the tool's working point runs along rows across the soap bubbles' centres, one move a
frame at a steady speed, from the lowest row to the highest and back, until the step's sparkle.
Each step is played headless by the real game from its tray icon; the time runs from the move
that lands the tool on the first row to the frame of the sparkle.

Distances are on the screen, in design units (the 768 x 1024 frame): the spa shows its
character squeezed in height, so rows 24 apart on the screen lie 24 / 0.85 apart in the
character's own space. Pictures and rules are read off the running game (a dump) and the art
set, so the times follow the art.

  tools/treatment_times.py [--build build] [--assets DIR] [--row-gap 24] [--speed 400]
                           [--from-top] [--from-right]
"""
import argparse
import json
import math
import os
import struct
import subprocess
import sys
import tempfile

FRAME = 1 / 60
SPARKLE = "effect play ParticleNew.m4a"
VIEW_W, VIEW_H = 768, 1024  # the default window: view pixels are design units, y down

OPEN_SPA = """wait 1
wait 3.5
tap @mainscreen_Play-Button.png
wait 2.5
tap @Level_3.png
wait 1
"""


def png_size(path):
    """(width, height) of a PNG file, from its header."""
    try:
        with open(path, "rb") as f:
            head = f.read(24)
    except OSError as error:
        sys.exit(f"treatment_times: cannot read {path}: {error.strerror}")
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"treatment_times: {path} is not a PNG picture")
    return struct.unpack(">II", head[16:24])


def nodes(tree):
    yield tree
    for child in tree.get("children", []):
        yield from nodes(child)


class Game:
    def __init__(self, build, assets, work):
        self.binary = os.path.abspath(os.path.join(build, "desktop", "glimmerparlor"))
        self.assets = assets
        self.work = work
        self.runs = 0
        if not os.access(self.binary, os.X_OK):
            sys.exit(f"treatment_times: no game at {self.binary} (build it first)")

    def play(self, script):
        """Runs `script` headless; returns the trace lines as (seconds, text)."""
        self.runs += 1
        name = os.path.join(self.work, f"run{self.runs}")
        with open(name + ".script", "w") as f:
            f.write(script)
        command = [self.binary, "--headless", "--seed", "1", "--window", f"{VIEW_W}x{VIEW_H}",
                   "--assets", self.assets, "--data-dir", name + ".data", "--script", name + ".script",
                   "--trace", name + ".trace", "--log", name + ".log"]
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"treatment_times: the game failed ({done.returncode}): {done.stderr.strip()}")
        lines = []
        with open(name + ".trace") as f:
            for line in f:
                stamp, _, text = line.rstrip("\n").partition(" ")
                lines.append((float(stamp[2:]), text))
        return lines

    def dump(self, path):
        with open(os.path.join(self.work, path)) as f:
            return json.load(f)


def frames(script):
    """How many frames `script` runs: round(S x 60) for a wait, two for a tap, one for any other
    command that reaches the game (dumps run none)."""
    count = 0
    for line in script.splitlines():
        words = line.split("#")[0].split()
        if not words or words[0] == "dump":
            continue
        count += int(float(words[1]) * 60 + 0.5) if words[0] == "wait" else 2 if words[0] == "tap" else 1
    return count


def centre(box):
    left, bottom, w, h = box
    return left + w / 2, bottom + h / 2


def view(point):
    """A screen point (design units, y up) as view pixels of the default window."""
    return point[0], VIEW_H - point[1]


def move(point):
    """The script line that moves finger 0 to a screen point."""
    x, y = view(point)
    return f"move 0 {x:.3f} {y:.3f}\n"


class Spa:
    """What the path needs of the spa screen, read off dumps of pages 1 to 3."""

    def __init__(self, game):
        self.game = game
        arrows = "tap {:.1f} {:.1f}\nwait 0.7\n"
        pages = [os.path.join(game.work, f"page{p}.json") for p in (1, 2, 3)]
        script = OPEN_SPA + f"dump {pages[0]}\n"
        game.play(script)  # page 1 alone: where the next arrow is
        first = game.dump(pages[0])
        self.next_arrow = view(max((centre(n["box"]) for n in nodes(first["root"])
                                    if n.get("picture") == "LevelDone_next.png"), key=lambda p: p[0]))
        script += arrows.format(*self.next_arrow) + f"dump {pages[1]}\n"
        script += arrows.format(*self.next_arrow) + f"dump {pages[2]}\n"
        game.play(script)
        self.pages = [first] + [game.dump(p) for p in pages[1:]]

        character = self.node(1, "Ph2_character.png")
        w, h = png_size(os.path.join(game.assets, "Ph2_character.png"))
        self.left, self.bottom = character["box"][0], character["box"][1]
        self.sx, self.sy = character["box"][2] / w, character["box"][3] / h
        self.bubbles = [(n["x"], n["y"]) for n in nodes(self.pages[0]["root"])
                        if n.get("picture") == "Ph2_T1_Bubble.png"]
        if len(self.bubbles) != 26:
            sys.exit(f"treatment_times: {len(self.bubbles)} bubbles on the face, not 26")

    def node(self, page, picture):
        for n in nodes(self.pages[page - 1]["root"]):
            if n.get("picture") == picture:
                return n
        sys.exit(f"treatment_times: nothing shows {picture} on page {page}")

    def on_screen(self, local):
        return self.left + local[0] * self.sx, self.bottom + local[1] * self.sy

    def icon(self, page, picture):
        return view(centre(self.node(page, picture)["box"]))


def smallest_own_part(centres, w, h):
    """The smallest area of a bubble's box (w x h, centred on the bubble) that lies outside all
    the others' boxes: where that bubble alone is rubbed."""
    smallest = w * h
    for j, (cx, cy) in enumerate(centres):
        box = (cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2)
        others = []
        for k, (ox, oy) in enumerate(centres):
            o = (max(ox - w / 2, box[0]), min(ox + w / 2, box[1]), max(oy - h / 2, box[2]), min(oy + h / 2, box[3]))
            if k != j and o[0] < o[1] and o[2] < o[3]:
                others.append(o)
        xs = sorted({box[0], box[1], *(o[0] for o in others), *(o[1] for o in others)})
        ys = sorted({box[2], box[3], *(o[2] for o in others), *(o[3] for o in others)})
        own = 0.0
        for x0, x1 in zip(xs, xs[1:]):
            for y0, y1 in zip(ys, ys[1:]):
                mx, my = (x0 + x1) / 2, (y0 + y1) / 2
                if not any(o[0] < mx < o[1] and o[2] < my < o[3] for o in others):
                    own += (x1 - x0) * (y1 - y0)
        smallest = min(smallest, own)
    return smallest


def zig_zag(spa, row_gap, speed, from_top, from_right, seconds=60):
    """The working point's positions, one a frame, in the character's space: rows across the
    bubbles' centres at most `row_gap` apart on the screen, to and fro at `speed` units a
    second on the screen, up and down the rows again and again for `seconds`."""
    xs = [b[0] for b in spa.bubbles]
    ys = [b[1] for b in spa.bubbles]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    count = math.ceil((y1 - y0) * spa.sy / row_gap)
    rows = [y0 + (y1 - y0) * i / count for i in range(count + 1)]
    if from_top:
        rows.reverse()
    corners = []
    rightwards = not from_right
    sweep = rows + rows[-2::-1]
    for _ in range(10):
        for y in sweep[1:] if corners else sweep:
            a, b = (x0, x1) if rightwards else (x1, x0)
            corners += [(a, y), (b, y)]
            rightwards = not rightwards
    step = speed * FRAME
    points = [corners[0]]
    here, left_over = corners[0], 0.0
    for corner in corners[1:]:
        dx, dy = corner[0] - here[0], corner[1] - here[1]
        length = math.hypot(dx * spa.sx, dy * spa.sy)
        along = step - left_over
        while along <= length:
            points.append((here[0] + dx * along / length, here[1] + dy * along / length))
            along += step
            if len(points) > seconds * 60:
                return points
        left_over = length - (along - step)
        here = corner
    return points


def soap_offset(spa, game):
    """Where the soap works relative to the finger, in the character's space: the middle of the
    held soap's box, read off the game with the soap held over the face."""
    probe = os.path.join(game.work, "soap.json")
    finger = spa.on_screen((400, 200))
    script = OPEN_SPA + "down 0 {:.1f} {:.1f}\n".format(*spa.icon(1, "Ph2_P_Tool_1.png"))
    script += move(finger) + f"dump {probe}\n"
    game.play(script)
    held = next(n for n in nodes(game.dump(probe)["root"]) if n.get("picture") == "Ph2_Use_Tool_1.png")
    cx, cy = centre(held["box"])
    return (cx - finger[0]) / spa.sx, (cy - finger[1]) / spa.sy


def step_time(spa, game, page, icon, offset, path):
    """Seconds from the tool's landing on the path to the step's sparkle; None if it never came."""
    script = OPEN_SPA + "tap {:.1f} {:.1f}\nwait 0.7\n".format(*spa.next_arrow) * (page - 1)
    script += "down 0 {:.1f} {:.1f}\n".format(*spa.icon(page, icon))
    landed = frames(script) * FRAME  # the frame of the first move starts here
    for point in path:
        script += move(spa.on_screen((point[0] - offset[0], point[1] - offset[1])))
    script += "up 0 0 0\n"
    sparkles = [t for t, text in game.play(script) if text.startswith(SPARKLE + " ->") and t >= landed]
    return sparkles[0] - landed if sparkles else None


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--assets", help="the art set (default: the build's)")
    parser.add_argument("--row-gap", type=float, default=24, help="rows at most this far apart (screen units)")
    parser.add_argument("--speed", type=float, default=400, help="screen units a second")
    parser.add_argument("--from-top", action="store_true", help="start on the highest row")
    parser.add_argument("--from-right", action="store_true", help="start at the right")
    args = parser.parse_args()
    if args.row_gap <= 0 or args.speed <= 0:
        parser.error("--row-gap and --speed must be above 0")
    assets = args.assets or os.path.join(args.build, "assets")
    if not os.path.isdir(assets):
        parser.error(f"no art set at {assets}")
    with tempfile.TemporaryDirectory() as work:
        game = Game(args.build, assets, work)
        spa = Spa(game)
        path = zig_zag(spa, args.row_gap, args.speed, args.from_top, args.from_right)
        w, h = png_size(os.path.join(assets, "Ph2_Use_Tool_7.png"))
        steps = [
            ("soap", 1, "Ph2_P_Tool_1.png", soap_offset(spa, game)),
            # The steamer works over a 60 x 80 rectangle from 180 above the finger.
            ("steam", 2, "Ph2_P_Tool_4.png", (0, 220)),
            # The brush's working rectangle: from 0.75 to 0.85 of its picture, up and right.
            ("mask", 3, "Ph2_P_Tool_7.png", (0.8 * w, 0.8 * h)),
        ]
        bw, bh = png_size(os.path.join(assets, "Ph2_T1_Bubble.png"))
        print(f"bubbles: {bw} x {bh}; the smallest part of one outside all others: "
              f"{smallest_own_part(spa.bubbles, bw, bh):.0f} square units")
        for name, page, icon, offset in steps:
            seconds = step_time(spa, game, page, icon, offset, path)
            print(f"{name}: " + (f"{seconds:.2f} s" if seconds is not None else "not done in 60 s"))


if __name__ == "__main__":
    main()
