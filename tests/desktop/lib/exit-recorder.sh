#!/bin/sh
# Runs the program given as arguments, writes its process id and its start time (milliseconds
# since the epoch) to $FOLVANE_PID_FILE and, once it has ended, its exit code to
# $FOLVANE_EXIT_FILE, so a test that lets WebKitWebDriver start the program can still watch it.
start=$(date +%s%3N)
"$@" &
pid=$!
[ -n "$FOLVANE_PID_FILE" ] && echo "$pid $start" > "$FOLVANE_PID_FILE"
trap 'kill -TERM "$pid" 2>/dev/null' TERM INT
wait "$pid"
code=$?
echo "$code" > "$FOLVANE_EXIT_FILE.tmp" && mv "$FOLVANE_EXIT_FILE.tmp" "$FOLVANE_EXIT_FILE"
exit "$code"
