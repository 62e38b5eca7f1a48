#!/usr/bin/env python3
"""The game in a web browser, played as the headless runner plays it.

Plays the scripts twice with the same seed: by the headless runner (the scripts one after
another on one data folder, as a page reload keeps its store), then in the page of tools/web.sh,
loaded by headless Chromium (SwiftShader's WebGL) from a server on 127.0.0.1 and driven by
tests/web/player.js, which reads every screenshot's frame back from the canvas and compares it
with the runner's. The page's frames and the runner's screenshots stay in OUT to be looked at.

Usage: web_test.py --runner RUNNER --page PAGE --assets ASSETS --out OUT [--chromium PATH]
Exit status 0 when every check held, 1 otherwise, 2 on bad usage.
"""
import argparse
import base64
import http.server
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from urllib.parse import unquote

HERE = pathlib.Path(__file__).resolve().parent
SCRIPTS = ["web_1.script", "web_2.script"]  # the second after the page's reload
SEED = 1
SIZE = (768, 1024)
# The largest difference per channel, out of 255, between a frame of the page and the runner's
# screenshot. SwiftShader's WebGL and the runner's rasteriser round blended and scaled texels
# each their own way: measured, at most 7/255 and on at most 321 of the 786,432 pixels (the
# made-up character's scaled pictures), the same on every run; the title's at most 4, the splash's
# 1. A picture drawn wrong, a node one pixel off or a touch that missed differs by tens to 255.
TOLERANCE = 8
TIMEOUT = 600  # seconds for the whole browser run
# Headless Chromium's page is this much less high than its window; a little more is given, so
# that the page fits the frame (the canvas is then exactly SIZE, with bars above and below).
WINDOW_FRAME = 200


def run_runner(runner, assets, out, data):
    shots = out / "runner"
    shots.mkdir(parents=True)
    for script in SCRIPTS:
        subprocess.run([runner, "--headless", "--seed", str(SEED), "--window", "%dx%d" % SIZE,
                        "--assets", assets, "--data-dir", str(data), "--log", str(out / ("runner-" + script + ".log")),
                        "--script", str(HERE / script)], cwd=shots, check=True)


class Results:
    def __init__(self):
        self.parts = []
        self.done = threading.Event()


def make_handler(page, out, results):
    runner_shots = out / "runner"
    player = (HERE / "player.js").read_bytes()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def reply(self, body, kind, status=200):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            path = unquote(self.path.split("?")[0])
            kinds = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                     ".png": "image/png", ".script": "text/plain", ".txt": "text/plain"}
            if path in ("/", "/index.html"):
                # The page as it is, with the player after its host.
                html = (page / "index.html").read_bytes()
                html = html.replace(b"</body>", b'<script src="/test/player.js"></script>\n</body>')
                return self.reply(html, "text/html")
            if path == "/test/player.js":
                return self.reply(player, "text/javascript")
            if path.startswith("/test/"):
                file = HERE / pathlib.Path(path[len("/test/"):]).name
            elif path.startswith("/runner/"):
                file = runner_shots / pathlib.Path(path[len("/runner/"):]).name
            else:
                file = (page / path.lstrip("/")).resolve()
                if page not in file.parents:
                    return self.reply(b"", "text/plain", 404)
            if not file.is_file():
                return self.reply(b"", "text/plain", 404)
            self.reply(file.read_bytes(), kinds.get(file.suffix, "application/octet-stream"))

        def do_POST(self):
            body = json.loads(self.rfile.read(int(self.headers["Content-Length"])))
            if self.path == "/frame":
                png = base64.b64decode(body["png"].split(",", 1)[1])
                (out / "web" / pathlib.Path(body["name"]).name).write_bytes(png)
            elif self.path in ("/part", "/done"):
                results.parts.append(body)
                if self.path == "/done":
                    results.done.set()
            self.reply(b"{}", "application/json")

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    args = parser.parse_args()
    page = pathlib.Path(args.page).resolve()
    out = pathlib.Path(args.out).resolve()
    if not (page / "glimmerparlor.wasm").is_file():
        print("no page in %s: run tools/web.sh" % page, file=sys.stderr)
        return 2
    shutil.rmtree(out, ignore_errors=True)
    (out / "web").mkdir(parents=True)
    scratch = pathlib.Path(tempfile.mkdtemp())
    try:
        run_runner(os.path.abspath(args.runner), os.path.abspath(args.assets), out, scratch / "runner-data")
        results = Results()
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(page, out, results))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        url = "http://127.0.0.1:%d/?drive=1&seed=%d&tolerance=%d&test=%s" % (
            server.server_address[1], SEED, TOLERANCE, SCRIPTS[0])
        started = time.time()
        # A fresh profile (empty local storage); the sound may start without a real touch,
        # since the player's pointer events are not the user's. SwiftShader draws the WebGL:
        # Chromium 156 falls back to it on a machine without a GPU even unasked, but says the
        # fallback is deprecated; --enable-unsafe-swiftshader asks for it, and ANGLE's
        # SwiftShader back end skips looking for a GPU at all.
        window = "--window-size=%d,%d" % (SIZE[0], SIZE[1] + WINDOW_FRAME)
        command = [args.chromium, "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                   window, "--force-device-scale-factor=1", "--user-data-dir=" + str(scratch / "profile"),
                   "--autoplay-policy=no-user-gesture-required", "--no-first-run", "--disable-gpu-vsync",
                   "--enable-logging=stderr", "--v=0", url]
        log = open(out / "browser.log", "wb")
        browser = subprocess.Popen(command, stdout=log, stderr=log)
        finished = results.done.wait(TIMEOUT)
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        server.shutdown()
        print("the browser ran %.0f s" % (time.time() - started))
        failures = [] if finished else ["the page did not finish within %d s (see %s)" % (TIMEOUT, out / "browser.log")]
        worst = 0
        for part in results.parts:
            for shot in part["shots"]:
                print("%s: largest difference from the runner's %d/255, %d pixels above %d%s" % (
                    shot["name"], shot["worst"], shot["over"], TOLERANCE,
                    ", above 2 within %s" % shot["box"] if shot["box"] else ""))
                worst = max(worst, shot["worst"])
            failures += ["%s: %s" % (part["script"], f) for f in part["failures"]]
        print("largest difference from the runner's screenshots: %d/255" % worst)
        for f in failures:
            print("FAILED: " + f)
        if failures:
            for line in open(out / "browser.log", errors="replace"):
                if "CONSOLE" in line:
                    print(line.rstrip())
        print("every check held" if not failures else "%d checks failed" % len(failures))
        return 0 if not failures else 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
