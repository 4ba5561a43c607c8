#!/bin/sh
# Runs the program given as arguments and writes its exit code to $FOLVANE_EXIT_FILE, so a test
# that lets WebKitWebDriver start the program can still see how it ended.
"$@"
code=$?
echo "$code" > "$FOLVANE_EXIT_FILE.tmp" && mv "$FOLVANE_EXIT_FILE.tmp" "$FOLVANE_EXIT_FILE"
exit "$code"
