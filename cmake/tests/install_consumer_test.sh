#!/bin/sh
# install_consumer_test.sh BUILD_DIR CONSUMER_DIR LIBDIR
# Installs the build into a temporary prefix (programs, libraries, headers,
# pkg-config files, CMake package), then builds the consumer program against
# it once with pkg-config and once with find_package(signworks) and runs both.
set -eu
build=$1; consumer=$2; libdir=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/signworks-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

for component in Runtime Development; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install --component $component"; }
done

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

# With CMake.
cmake -S "$consumer" -B "$work/consumer-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log" >&2; fail "configuring the consumer with find_package(signworks)"; }
cmake --build "$work/consumer-build" >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; fail "building the consumer"; }
"$work/consumer-build/consumer" "$work/cmake.log2" >"$work/cmake.out" || fail "consumer built with CMake"

for kind in pc cmake; do
  out=$work/$kind.out; log=$work/$kind.log
  [ $kind = cmake ] && log=$work/cmake.log2
  grep -Eq '^plantlink version [0-9]+$' "$out" || fail "$kind consumer printed: $(cat "$out")"
  grep -q '\[CONSUMER\] \[INFO\] plantlink version' "$log" || fail "$kind consumer's log holds: $(cat "$log")"
done
echo "installed into $prefix; consumers built with pkg-config and find_package ran: $(cat "$work/pc.out")"
