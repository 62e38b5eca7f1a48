"""What the reliability checks (monkey, broken art, settings kill) share."""
import os
import re

# Any report of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer on standard error.
SANITIZER_REPORT = re.compile(r"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:")


def sanitizer_env():
    """The environment for a run of the sanitizer build: LeakSanitizer on whatever the
    caller's ASAN_OPTIONS say, a distinct exit status for a report, stacks for UBSan."""
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=1:exitcode=23"]))
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    return env


def read(path):
    """The text of `path`; empty when it does not exist (a run killed or failed before it
    opened the file)."""
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""
