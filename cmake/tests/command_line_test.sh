#!/bin/sh
# command_line_test.sh BIN_DIR
# The one command-line habit of the seven programs: -h/--help (starting with
# "Usage: PROG", listing the exit statuses), -V/--version, unknown options
# and bad values answered with "PROG: ..." and "Try 'PROG --help' for more
# information." and exit status 2; and "-" for standard input or output
# where a file is named, tried against the simulators as real peers.
set -eu
bin=$1
test_name=cli
. "$(dirname "$0")/test_lib.sh"
python=/usr/bin/python3
version=$("$bin/cardctl" --version | sed -n 's/^cardctl (signworks) //p')
[ -n "$version" ] || fail "cardctl --version: $("$bin/cardctl" --version)"

# run NAME ARGS...: runs a program with no input; rc, out and err in $work.
run() {
  program=$1; shift
  set +e
  "$bin/$program" "$@" </dev/null >"$work/out" 2>"$work/err"
  echo $? >"$work/rc"
  set -e
}
rc() { cat "$work/rc"; }

# --- the table, program by program --------------------------------------------
# PROG|a bad value
table='signdesk|--width x
cardsim|--listen 1.2.3
tagsim|--listen 1.2.3
cardctl|1.2.3 heartbeat
flashcard|--card 1.2.3 --region main --address 0 image
qvt|--server 1.2.3 --user me info
fontbake|--cjk'
printf '%s\n' "$table" | while IFS='|' read -r program bad; do
  for help in --help -h; do
    run "$program" "$help"
    [ "$(rc)" = 0 ] || fail "$program $help: exit $(rc)"
    head -n1 "$work/out" | grep -q "^Usage: $program " || fail "$program $help starts: $(head -n1 "$work/out")"
    grep -q '^Exit status:' "$work/out" || fail "$program $help lists no exit statuses"
    [ ! -s "$work/err" ] || fail "$program $help wrote to standard error: $(cat "$work/err")"
  done
  for option in --version -V; do
    run "$program" "$option"
    [ "$(rc)" = 0 ] || fail "$program $option: exit $(rc)"
    [ "$(cat "$work/out")" = "$program (signworks) $version" ] || fail "$program $option: $(cat "$work/out")"
  done
  try="Try '$program --help' for more information."
  for option in --no-such-option -Z; do
    run "$program" "$option"
    case $option in
      --*) said="$program: unrecognized option '$option'" ;;
      *) said="$program: invalid option -- 'Z'" ;;
    esac
    [ "$(rc)" = 2 ] || fail "$program $option: exit $(rc)"
    [ "$(cat "$work/err")" = "$said
$try" ] || fail "$program $option said: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$program $option wrote to standard output"
  done
  # shellcheck disable=SC2086
  QVT_PASSWORD=x run "$program" $bad
  [ "$(rc)" = 2 ] || fail "$program $bad: exit $(rc): $(cat "$work/err")"
  head -n1 "$work/err" | grep -q "^$program: " || fail "$program $bad said: $(cat "$work/err")"
  [ "$(tail -n1 "$work/err")" = "$try" ] || fail "$program $bad said: $(cat "$work/err")"
done

# --- "-" where a file is named -------------------------------------------------
json_lines() {  # every line of standard input is one JSON object
  $python -c 'import json, sys
lines = sys.stdin.read().splitlines()
assert lines, "no lines"
for line in lines:
    assert isinstance(json.loads(line), dict), line
print(len(lines))'
}

# cardsim: the heartbeat script from standard input, the log on standard
# output; cardctl --json reads the reply.
printf 'led dtm data 7 from-stdin\n' | "$bin/cardsim" --listen 127.0.0.1:0 --script - --log - >"$work/cardsim.out" 2>&1 &
pids="$pids $!"
card=$(wait_for "$work/cardsim.out" 'text side listening on' | sed 's/.* on //')
"$bin/cardctl" --json "$card" heartbeat >"$work/reply.json" || fail "cardctl --json heartbeat"
json_lines <"$work/reply.json" >/dev/null || fail "cardctl --json: $(cat "$work/reply.json")"
$python -c 'import json, sys, datetime
r = json.loads(open(sys.argv[1]).readline())
assert r["line"] == "led dtm data 7 from-stdin" and r["command"] == "heartbeat", r
datetime.datetime.fromisoformat(r["time"])' "$work/reply.json" || fail "cardctl --json: $(cat "$work/reply.json")"
wait_for "$work/cardsim.out" 'Heart Pack' >/dev/null

# tagsim: the tag file from standard input, the port on standard output; qvt
# reads with --json and sends rpc data from standard input.
"$bin/tagsim" --print-sample-tags >"$work/tags.txt"
"$bin/tagsim" --tags - --port-file - <"$work/tags.txt" >"$work/tagsim.out" 2>"$work/tagsim.err" &
pids="$pids $!"
port=$(wait_for "$work/tagsim.out" '^[0-9][0-9]*$')
export QVT_PASSWORD=x
"$bin/qvt" --server "127.0.0.1:$port" --user me --json read B1.FIC101.PV B1.RUN >"$work/read.json" ||
  fail "qvt --json read"
[ "$(json_lines <"$work/read.json")" = 2 ] || fail "qvt --json read: $(cat "$work/read.json")"
$python -c 'import json, sys, datetime
for line in open(sys.argv[1]):
    r = json.loads(line)
    assert r["error"] == 0 and isinstance(r["value"], (int, float)), r
    datetime.datetime.fromisoformat(r["time"])' "$work/read.json" || fail "qvt --json read: $(cat "$work/read.json")"
printf 'sent through standard input' | "$bin/qvt" --server "127.0.0.1:$port" --user me rpc echo --data-file - \
  >"$work/rpc.out" || fail "qvt rpc --data-file -"
grep -q 'sent through standard input' "$work/rpc.out" || fail "qvt rpc --data-file - printed: $(cat "$work/rpc.out")"
unset QVT_PASSWORD

# flashcard: the image from standard input, progress on standard error,
# the result on standard output.
"$bin/cardsim" --listen 127.0.0.1:0 --firmware-listen 127.0.0.1:0 --firmware-main-file "$work/main.bin" \
  >"$work/firmware.out" 2>&1 &
firmware_pid=$!
pids="$pids $firmware_pid"
firmware=$(wait_for "$work/firmware.out" 'firmware side listening on' | sed 's/.* on //')
head -c 3000 /dev/urandom >"$work/image.bin"
"$bin/flashcard" --card "$firmware" --region main --address 0 - --log "$work/update.log" <"$work/image.bin" \
  >"$work/flash.out" 2>"$work/flash.err" || fail "flashcard IMAGE -: $(cat "$work/flash.err")"
[ "$(cat "$work/flash.out")" = "flashcard: 3000 bytes written to main flash at 0x00000000" ] ||
  fail "flashcard printed: $(cat "$work/flash.out")"
grep -q '%' "$work/flash.err" && fail "flashcard piped printed percentages: $(cat "$work/flash.err")"
kill "$firmware_pid"; wait "$firmware_pid" 2>/dev/null || true
cmp -s "$work/image.bin" "$work/main.bin" || fail "the card holds another image than standard input gave"

# signdesk: the layout from standard input, the results on standard output.
printf 'led clearall \nled 16t 1 2 8 Hello\n' >"$work/cmd.txt"
"$bin/signdesk" --home "$work/home" --check-layout - --width 64 --height 16 <"$work/cmd.txt" >"$work/check.out" 2>&1 ||
  fail "signdesk --check-layout -: $(cat "$work/check.out")"
grep -q '^-: 2 lines: ' "$work/check.out" || fail "signdesk --check-layout - reported: $(cat "$work/check.out")"
"$bin/signdesk" --home "$work/home" --normalize - --width 64 --height 16 <"$work/cmd.txt" >"$work/normal.out" \
  2>"$work/normal.err" || fail "signdesk --normalize -: $(cat "$work/normal.err")"
grep -q 'Hello' "$work/normal.out" || fail "signdesk --normalize - wrote: $(cat "$work/normal.out")"
mkdir -p "$work/sign"
"$bin/signdesk" --home "$work/sign" --snapshot - >"$work/sign.png" 2>"$work/snapshot.err" ||
  fail "signdesk --snapshot -: $(cat "$work/snapshot.err")"
[ "$(head -c 8 "$work/sign.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
  fail "signdesk --snapshot - wrote no PNG: $(head -c 200 "$work/sign.png")"

echo "help, version, usage errors and '-' as the table says for signdesk, cardsim, tagsim, cardctl, flashcard, qvt, fontbake"
