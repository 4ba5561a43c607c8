#!/bin/sh
# Runs the program given as arguments, writes its process id to $FOLVANE_PID_FILE and, once it
# has ended, its exit code to $FOLVANE_EXIT_FILE, so a test that lets WebKitWebDriver start the
# program can still watch it.
"$@" &
pid=$!
[ -n "$FOLVANE_PID_FILE" ] && echo "$pid" > "$FOLVANE_PID_FILE"
trap 'kill -TERM "$pid" 2>/dev/null' TERM INT
wait "$pid"
code=$?
echo "$code" > "$FOLVANE_EXIT_FILE.tmp" && mv "$FOLVANE_EXIT_FILE.tmp" "$FOLVANE_EXIT_FILE"
exit "$code"
