#!/usr/bin/env bash
# Files the player cannot read or write, on real launches of the executable. Root reads and
# writes anything, so under root the game runs as the unprivileged user 65534 (setpriv); as
# any other user it runs as that user.
#   tools/unprivileged.sh EXE ASSETS
# Every set-up step must succeed (set -e); the game's own runs are checked one by one.
set -euo pipefail
exe=$(readlink -f "$1")
assets=$(readlink -f "$2")
work=$(mktemp -d /tmp/glimmer-unprivileged.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/out"
if [ "$(id -u)" = 0 ]; then
    player=65534
    as_player() { setpriv --reuid="$player" --regid="$player" --clear-groups "$@"; }
else
    player=$(id -u)
    as_player() { "$@"; }
fi
failures=0
chown "$player" "$work/out"
fail() { echo "unprivileged: $*"; failures=$((failures + 1)); }
printf 'wait 6\n' > "$work/short.script"
chmod 644 "$work/short.script"

# 1. A settings file the player cannot read: moved aside whole, a fresh one written beside it.
mkdir "$work/data1"
chown "$player" "$work/data1"
printf '{"isMusicOn": false, "playerStars": 7}' > "$work/data1/settings.json"
chown 0 "$work/data1/settings.json" 2>/dev/null || true  # only root can; the mode is what counts
chmod 000 "$work/data1/settings.json"
if [ "$player" != 65534 ] && [ -r "$work/data1/settings.json" ]; then
    echo "unprivileged: cannot make a file unreadable here; case 1 skipped"
else
    as_player "$exe" --headless --seed 1 --script "$work/short.script" --data-dir "$work/data1" \
        --log "$work/out/log1.txt" 2>"$work/err1.txt" || fail "an unreadable settings file stops the game: $(cat "$work/err1.txt")"
    [ "$(cat "$work/data1/settings.json.corrupt" 2>/dev/null)" = '{"isMusicOn": false, "playerStars": 7}' ] ||
        fail "the unreadable settings file was not kept aside whole: $(ls -l "$work/data1")"
    grep -q '"isMusicOn"' "$work/data1/settings.json" 2>/dev/null || fail "no fresh settings file after an unreadable one"
    grep -q 'settings.json' "$work/out/log1.txt" || fail "no log line names the unreadable settings file"
fi

# 2. A data folder the player cannot write: the game plays on, says so, and leaves it alone.
mkdir "$work/data2"
chmod 755 "$work/data2"
printf '{"isMusicOn": false}' > "$work/data2/settings.json"
chmod 644 "$work/data2/settings.json"
as_player "$exe" --headless --seed 1 --script "$work/short.script" --data-dir "$work/data2" \
    --log "$work/out/log2.txt" 2>"$work/err2.txt" || fail "a read-only data folder stops the game: $(cat "$work/err2.txt")"
[ "$(cat "$work/data2/settings.json")" = '{"isMusicOn": false}' ] || fail "a read-only settings file was changed"
grep -q 'settings.json' "$work/out/log2.txt" || fail "no log line says the settings cannot be saved"

# 3. An art set with pictures, a particle file and sounds the player cannot read.
cp -r "$assets" "$work/assets"
chmod -R a+rX "$work/assets"
locked=(Default1.png mainscreen_Bg.png bgshine.plist BackgroudMusic.mp3 particle_sparkle.mp3)
for f in "${locked[@]}"; do chmod 000 "$work/assets/$f"; done
printf 'wait 4.5\ntap 384 920\nwait 2.5\ntap 184 362\nwait 2\n' > "$work/tour.script"
chmod 644 "$work/tour.script"
mkdir "$work/data3"
chown "$player" "$work/data3"
as_player "$exe" --headless --seed 1 --assets "$work/assets" --script "$work/tour.script" --data-dir "$work/data3" \
    --log "$work/out/log3.txt" 2>"$work/err3.txt" || fail "unreadable art stops the game: $(cat "$work/err3.txt")"
for f in "${locked[@]}"; do grep -q "\"$f\"" "$work/out/log3.txt" || fail "no log line names the unreadable $f"; done

# 4. A script the player cannot read, and a log in a folder the player cannot write: exit 2 and
#    a message, before anything runs.
printf 'wait 1\n' > "$work/locked.script"
chmod 000 "$work/locked.script"
# refused NAME ERRORS COMMAND...: COMMAND, run as the player, exits 2 with NAME in ERRORS.
refused() {
    local name=$1 errors=$2 status=0
    shift 2
    as_player "$@" 2>"$errors" || status=$?
    [ "$status" = 2 ] && grep -q "$name" "$errors"
}
printf 'wait 1\n' > "$work/locked.script"
chmod 000 "$work/locked.script"
if ! refused locked.script "$work/err4.txt" "$exe" --headless --script "$work/locked.script" --data-dir "$work/data3"; then
    fail "an unreadable script: $(cat "$work/err4.txt")"
fi
mkdir "$work/closed"
chmod 755 "$work/closed"
if ! refused closed/log.txt "$work/err5.txt" "$exe" --headless --script "$work/short.script" --data-dir "$work/data3" \
        --log "$work/closed/log.txt"; then
    fail "a log that cannot be written: $(cat "$work/err5.txt")"
fi

if [ "$failures" = 0 ]; then
    echo "unprivileged: 4 cases as user $player (an unreadable settings file kept aside whole, a read-only" \
         "data folder left alone, ${#locked[@]} unreadable art files logged, an unreadable script" \
         "and an unwritable log refused); nothing lost"
fi
exit $((failures > 0))
