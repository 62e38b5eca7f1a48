#!/usr/bin/env python3
"""Runs one command at a virtual X display of its own and stops the display after it.

    xvfb_session.py [--screen WxHxD] COMMAND [ARG...]

Xvfb chooses a free display number itself and writes it to a pipe (-displayfd), so that
sessions started at the same moment never pick the same number, as `xvfb-run -a` can. The
command's exit status is this script's; 1 when the display cannot be started.
"""
import os
import signal
import subprocess
import sys


def main(argv):
    screen = "1024x1024x24"
    if len(argv) >= 2 and argv[0] == "--screen":
        screen, argv = argv[1], argv[2:]
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    read_end, write_end = os.pipe()
    try:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", screen],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError as e:
        print(f"xvfb_session: cannot start Xvfb: {e}", file=sys.stderr)
        return 1
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()  # empty when Xvfb ended without a display
    try:
        if not number.isdigit():
            print("xvfb_session: Xvfb could not open a display", file=sys.stderr)
            return 1
        env = dict(os.environ, DISPLAY=":" + number)
        env.pop("XAUTHORITY", None)
        try:
            return subprocess.call(argv, env=env)
        except OSError as e:
            print(f"xvfb_session: cannot run {argv[0]}: {e}", file=sys.stderr)
            return 127
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    sys.exit(main(sys.argv[1:]))
