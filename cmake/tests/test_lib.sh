# Sourced by the packaging tests (after `set -eu`): a private work folder
# $work, removed at the end with every process whose id is added to $pids;
# fail MESSAGE; wait_for FILE PATTERN. The test's prefix for the folder's
# name is $test_name.
work=$(mktemp -d "${TMPDIR:-/tmp}/signworks-${test_name}-XXXXXX")
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset LD_LIBRARY_PATH PYTHONPATH

# wait_for FILE PATTERN: the first line of FILE matching PATTERN, waiting up
# to ten seconds for a starting program to write it.
wait_for() {
  i=0
  while [ $i -lt 100 ]; do
    line=$(grep -m1 "$2" "$1" 2>/dev/null || true)
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.1; i=$((i + 1))
  done
  fail "no line '$2' in $1: $(cat "$1")"
}
