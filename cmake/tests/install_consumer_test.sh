#!/bin/sh
# install_consumer_test.sh BUILD_DIR CONSUMER_DIR LIBDIR
# Installs the build into a temporary prefix, then uses it as its users
# would: builds the consumer program once with pkg-config and once with
# find_package(signworks COMPONENTS ...) and runs both; imports the Python
# package with only PYTHONPATH set; checks the desktop entry and AppStream
# data with their validators, the bash completions, the systemd user units;
# and runs the installed flashcard, whose update log goes to the user's
# state directory.
set -eu
build=$1; consumer=$2; libdir=$3
test_name=install
. "$(dirname "$0")/test_lib.sh"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }

# Libraries under their versioned names with the development links.
for name in journal wirelink cardkit flasher plantlink photomill; do
  lib=$prefix/$libdir/lib$name.so
  [ "$(readlink "$lib")" = "lib$name.so.1" ] || fail "$lib is not a link to lib$name.so.1"
  [ "$(readlink "$lib.1")" = "lib$name.so.1.0.0" ] || fail "$lib.1 is not a link to lib$name.so.1.0.0"
  soname=$(objdump -p "$lib.1.0.0" | awk '$1 == "SONAME" {print $2}')
  [ "$soname" = "lib$name.so.1" ] || fail "SONAME of lib$name is '$soname'"
  [ -f "$prefix/$libdir/pkgconfig/signworks-$name.pc" ] || fail "no signworks-$name.pc"
done
for header in journal.h wirelink.h cardkit.h flasher.h qvtapi.h photomill.h; do
  [ -f "$prefix/include/signworks/$header" ] || fail "no include/signworks/$header"
done
# An installed program finds the installed libraries by itself.
"$prefix/bin/cardctl" --help >/dev/null || fail "installed cardctl --help"

# With pkg-config, as a C developer would.
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
flags=$(pkg-config --cflags --libs signworks-plantlink signworks-journal) || fail "pkg-config"
# shellcheck disable=SC2086
cc -std=c11 -Wall -Werror -o "$work/consumer-pc" "$consumer/consumer.c" $flags || fail "cc with pkg-config flags: $flags"
LD_LIBRARY_PATH="$prefix/$libdir" "$work/consumer-pc" "$work/pc.log" >"$work/pc.out" || fail "consumer built with pkg-config"

# With CMake: find_package(signworks 1.0 REQUIRED COMPONENTS plantlink journal).
cmake -S "$consumer" -B "$work/consumer-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log" >&2; fail "configuring the consumer with find_package(signworks COMPONENTS ...)"; }
cmake --build "$work/consumer-build" >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; fail "building the consumer"; }
"$work/consumer-build/consumer" "$work/cmake.log2" >"$work/cmake.out" || fail "consumer built with CMake"
for kind in pc cmake; do
  out=$work/$kind.out; log=$work/$kind.log
  [ $kind = cmake ] && log=$work/cmake.log2
  grep -Eq '^plantlink version [0-9]+$' "$out" || fail "$kind consumer printed: $(cat "$out")"
  grep -q '\[CONSUMER\] \[INFO\] plantlink version' "$log" || fail "$kind consumer's log holds: $(cat "$log")"
done
# A component that does not exist, and a 2.x, are refused.
mkdir -p "$work/wrong"
for request in "1.0 REQUIRED COMPONENTS plantlink nosuch" "2.0 REQUIRED"; do
  printf 'cmake_minimum_required(VERSION 3.16)\nproject(wrong C)\nfind_package(signworks %s)\n' "$request" \
    >"$work/wrong/CMakeLists.txt"
  if cmake -S "$work/wrong" -B "$work/wrong/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/wrong.log" 2>&1; then
    fail "find_package(signworks $request) was satisfied"
  fi
  rm -rf "$work/wrong/build"
done

# Python: only PYTHONPATH, no LD_LIBRARY_PATH.
site=$(cd "$prefix" && ls -d lib/python3*/dist-packages)
[ -f "$prefix/$site/plantlink/py.typed" ] && [ -f "$prefix/$site/plantlink/__init__.pyi" ] || fail "no type stubs in $site"
(cd "$work" && PYTHONPATH="$prefix/$site" /usr/bin/python3 -c '
import plantlink, sys
assert plantlink.__file__.startswith(sys.argv[1]), plantlink.__file__
assert plantlink.version() > 0
print(plantlink.version())' "$prefix") >"$work/python.out" 2>&1 || fail "import plantlink from $site: $(cat "$work/python.out")"

# The desktop entry, its icon and the AppStream data.
desktop-file-validate "$prefix/share/applications/signdesk.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/org.signworks.signdesk.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
[ -s "$prefix/share/icons/hicolor/scalable/apps/signdesk.svg" ] || fail "no signdesk icon"

# bash completion: each program's file completes its options from --help.
for program in signdesk cardsim tagsim cardctl flashcard qvt fontbake; do
  file=$prefix/share/bash-completion/completions/$program
  [ -f "$file" ] || fail "no bash completion for $program"
  PATH="$prefix/bin:$PATH" bash -c '
    . /usr/share/bash-completion/bash_completion
    . "$1"
    COMP_WORDS=("$2" "--he"); COMP_CWORD=1; COMP_LINE="$2 --he"; COMP_POINT=${#COMP_LINE}
    _signworks "$2" "--he" "$2"
    printf "%s\n" "${COMPREPLY[@]}"' sh "$file" "$program" >"$work/complete.out" 2>&1 ||
    fail "completing $program: $(cat "$work/complete.out")"
  grep -qx -- '--help' "$work/complete.out" || fail "$program --he completes to: $(cat "$work/complete.out")"
done

# systemd user units of the simulators name the installed programs.
for program in cardsim tagsim; do
  unit=$prefix/lib/systemd/user/signworks-$program.service
  grep -q "^ExecStart=$prefix/bin/$program " "$unit" || fail "$unit: $(grep ExecStart "$unit")"
done

# The installed flashcard: nothing written for --help; a download logs to
# $XDG_STATE_HOME/signworks/update.log, never beside the program.
export XDG_STATE_HOME="$work/state"
"$prefix/bin/flashcard" --help >/dev/null || fail "installed flashcard --help"
"$prefix/bin/flashcard" --version >/dev/null || fail "installed flashcard --version"
[ ! -e "$work/state" ] && [ ! -e "$prefix/bin/log" ] || fail "flashcard --help wrote a log"
"$prefix/bin/cardsim" --listen 127.0.0.1:0 --firmware-listen 127.0.0.1:0 >"$work/cardsim.out" 2>&1 &
pids="$pids $!"
card=$(wait_for "$work/cardsim.out" 'firmware side listening on' | sed 's/.* on //')
head -c 1000 /dev/zero >"$work/image.bin"
"$prefix/bin/flashcard" --card "$card" --region main --address 0 "$work/image.bin" >"$work/flash.out" 2>&1 ||
  fail "installed flashcard: $(cat "$work/flash.out")"
grep -q 'DLL_PROCESS_ATTACH' "$work/state/signworks/update.log" || fail "no update log in the state directory"
[ ! -e "$prefix/bin/log" ] || fail "the installed flashcard logged beside itself"

echo "installed into $prefix; consumers built with pkg-config and find_package(COMPONENTS) ran: $(cat "$work/pc.out");" \
     "plantlink imported with PYTHONPATH only; desktop entry, metainfo, completions, units and flashcard's log checked"
