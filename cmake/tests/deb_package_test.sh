#!/bin/sh
# deb_package_test.sh BUILD_DIR PROGRAMS...
# Builds the Debian packages from the build, unpacks them into a throw-away
# root and runs programs from there: signdesk --snapshot on the installed
# demo sign and fonts, cardctl --help and qvt --help. Checks the package
# relations and a man page per program.
set -eu
build=$1; shift
programs="$*"
work=$(mktemp -d "${TMPDIR:-/tmp}/signworks-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
runtime=$(ls "$work"/out/signworks_*.deb 2>/dev/null | head -n1)
dev=$(ls "$work"/out/signworks-dev_*.deb 2>/dev/null | head -n1)
[ -n "$runtime" ] || fail "no runtime package in: $(ls "$work/out")"
[ -n "$dev" ] || fail "no -dev package in: $(ls "$work/out")"

# Relations: Debian's libraries found by dpkg-shlibdeps; -dev on its runtime.
depends=$(dpkg-deb -f "$runtime" Depends)
for needed in libc6 libstdc++6 libjsoncpp libfreetype libssl liblzo2; do
  case "$depends" in *"$needed"*) ;; *) fail "runtime Depends lacks $needed: $depends" ;; esac
done
case "$(dpkg-deb -f "$dev" Depends)" in
  *"signworks (= "*) ;;
  *) fail "-dev Depends: $(dpkg-deb -f "$dev" Depends)" ;;
esac
dpkg-deb -c "$runtime" | grep -q '/usr/share/signworks/Font/fonts/font_libs/HZK/16/HZK16S$' || fail "no baked fonts"
dpkg-deb -c "$dev" | grep -q '/usr/include/signworks/qvtapi.h$' || fail "no headers in -dev"

root=$work/root
dpkg-deb -x "$runtime" "$root"
dpkg-deb -x "$dev" "$root"
arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
export LD_LIBRARY_PATH="$root/usr/lib/$arch"
for program in $programs; do
  [ -x "$root/usr/bin/$program" ] || fail "no /usr/bin/$program"
  [ -s "$root/usr/share/man/man1/$program.1.gz" ] || fail "no man page for $program"
done
"$root/usr/bin/cardctl" --help >"$work/cardctl.out" || fail "cardctl --help"
grep -q cardctl "$work/cardctl.out" || fail "cardctl --help printed: $(cat "$work/cardctl.out")"
"$root/usr/bin/qvt" --help >"$work/qvt.out" || fail "qvt --help"
grep -q qvt "$work/qvt.out" || fail "qvt --help printed: $(cat "$work/qvt.out")"

# The screen tool on the installed demo sign, with the installed fonts.
home=$work/home
mkdir -p "$home"
cp -R "$root/usr/share/signworks/demo/." "$home/"
cp -R "$root/usr/share/signworks/Font" "$home/"
"$root/usr/bin/signdesk" --home "$home" --snapshot "$work/sign.png" >"$work/signdesk.out" 2>&1 ||
  { cat "$work/signdesk.out" >&2; fail "signdesk --snapshot"; }
[ "$(head -c 8 "$work/sign.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "snapshot is not a PNG"
echo "packages $(basename "$runtime") and $(basename "$dev") install and run"
