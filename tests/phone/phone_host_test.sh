#!/usr/bin/env bash
# Plays a script twice, with the same seed: by the headless runner, then by the JDK host
# (PhoneHost), which compares each frame it reads back with the runner's screenshot. The runner's
# screenshots and the JDK host's frames stay in OUT_FOLDER to be looked at.
# Usage: phone_host_test.sh RUNNER JAVA CLASS_PATH GAME_LIBRARY HELPER_LIBRARY ASSETS SCRIPT OUT_FOLDER
set -euo pipefail
runner=$1 java=$2 classpath=$3 game=$4 helper=$5 assets=$6 script=$7 out=$8

rm -rf "$out"
mkdir -p "$out/runner" "$out/jdk"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$out/runner" && "$runner" --headless --seed 1 --window 768x1024 --assets "$assets" \
  --data-dir "$scratch/runner-data" --log "$out/runner.log" --script "$script")

# A sanitizer build's game library needs its runtimes loaded first, before the JVM's own; and
# the JVM never frees much of what it allocates.
if ldd "$game" | grep -q libasan; then
  export LD_PRELOAD="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)"
  export ASAN_OPTIONS="detect_leaks=0:intercept_tls_get_addr=0:handle_segv=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
fi

# -Xcheck:jni: the JVM checks every JNI call the game makes; what it says is kept and must hold
# no warning.
status=0
"$java" -Xcheck:jni -cp "$classpath" org.glimmerparlor.test.PhoneHost "$game" "$helper" "$assets" \
  "$scratch/jdk-data" "$script" "$out/runner" "$out/jdk" >"$out/jdk.out" 2>"$out/jdk.log" || status=$?
cat "$out/jdk.out"
if grep -n "WARNING\|FATAL ERROR" "$out/jdk.log"; then
  echo "the JVM complained about how JNI was used (above, from $out/jdk.log)" >&2
  status=1
fi
[ "$status" -eq 0 ] || { echo "--- the JDK host's log ($out/jdk.log):" >&2; tail -40 "$out/jdk.log" >&2; }
exit "$status"
