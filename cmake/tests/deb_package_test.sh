#!/bin/sh
# deb_package_test.sh BUILD_DIR PROGRAMS...
# Builds the Debian packages from the build, runs lintian on them (any error
# or warning fails), checks the package relations, what each package holds
# and its maintainer data, then unpacks them into a throw-away root and runs
# programs and the Python package from there.
set -eu
build=$1; shift
programs="$*"
test_name=deb
. "$(dirname "$0")/test_lib.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
libraries="journal wirelink cardkit flasher plantlink photomill"
expected="signworks signworks-dev python3-plantlink"
for name in $libraries; do expected="$expected lib${name}1"; done
for package in $expected; do
  ls "$work"/out/${package}_*.deb >/dev/null 2>&1 || fail "no package $package in: $(ls "$work/out")"
done
deb() { ls "$work"/out/"$1"_*.deb; }
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
has() { case "$1" in *"$2"*) ;; *) fail "$3: '$1' lacks '$2'" ;; esac; }

# lintian: no error and no warning on any package.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup installs it)"
lintian --tag-display-limit 0 "$work"/out/*.deb >"$work/lintian.log" 2>&1 || true
if grep -E '^[EW]: ' "$work/lintian.log" >"$work/lintian.bad"; then
  cat "$work/lintian.bad" >&2
  fail "lintian reports errors or warnings"
fi

# Relations: Debian's libraries found by dpkg-shlibdeps; ours at the version built.
version=$(field signworks Version)
for needed in libc6 libstdc++6 libjsoncpp libfreetype libssl liblzo2; do
  has "$(field signworks Depends)" "$needed" "signworks Depends"
done
for name in $libraries; do
  has "$(field signworks Depends)" "lib${name}1 (= $version)" "signworks Depends"
  has "$(field signworks-dev Depends)" "lib${name}1 (= $version)" "signworks-dev Depends"
  # One SONAME per package, its shlibs control data, ldconfig by trigger.
  dpkg-deb --ctrl-tarfile "$(deb lib${name}1)" | tar -x -C "$work" -f - --one-top-level="ctrl-$name"
  [ "$(cat "$work/ctrl-$name/shlibs")" = "lib$name 1 lib${name}1 (>= $version)" ] ||
    fail "lib${name}1 shlibs: $(cat "$work/ctrl-$name/shlibs")"
  grep -qx 'activate-noawait ldconfig' "$work/ctrl-$name/triggers" || fail "lib${name}1 has no ldconfig trigger"
  [ ! -e "$work/ctrl-$name/postinst" ] && [ ! -e "$work/ctrl-$name/postrm" ] || fail "lib${name}1 has maintainer scripts"
  dpkg-deb -c "$(deb lib${name}1)" | grep -q "/usr/lib/.*/lib$name.so.1.0.0$" || fail "lib${name}1 holds no lib$name.so.1.0.0"
done
has "$(field libcardkit1 Depends)" "libwirelink1 (= $version)" "libcardkit1 Depends"
has "$(field signworks-dev Depends)" "signworks (= $version)" "signworks-dev Depends"
has "$(field signworks Maintainer)" "@" "signworks Maintainer"

# The Python package: Debian's place, the Python it was built for, byte-compiling.
python_version=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
python_next=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % (sys.version_info[0], sys.version_info[1] + 1))')
has "$(field python3-plantlink Depends)" "python3 (>= $python_version~), python3 (<< $python_next)" "python3-plantlink Depends"
has "$(field python3-plantlink Depends)" "libplantlink1 (= $version)" "python3-plantlink Depends"
dpkg-deb -c "$(deb python3-plantlink)" | awk '{print $6}' >"$work/python.list"
for file in __init__.py __init__.pyi py.typed; do
  grep -qx "./usr/lib/python3/dist-packages/plantlink/$file" "$work/python.list" || fail "python3-plantlink lacks $file"
done
grep -q '^./usr/lib/python3/dist-packages/plantlink/_plantlink\.cpython-.*\.so$' "$work/python.list" ||
  fail "python3-plantlink lacks the extension module"
dpkg-deb --ctrl-tarfile "$(deb python3-plantlink)" | tar -x -C "$work" -f - --one-top-level=ctrl-python
grep -q 'py3compile -p python3-plantlink' "$work/ctrl-python/postinst" || fail "no py3compile in postinst"
grep -q 'py3clean -p python3-plantlink' "$work/ctrl-python/prerm" || fail "no py3clean in prerm"

# Contents.
for package in $expected; do
  dpkg-deb -c "$(deb "$package")" | grep -q "/usr/share/doc/$package/copyright$" || fail "$package has no copyright file"
  dpkg-deb -c "$(deb "$package")" | grep -q "/usr/share/doc/$package/changelog.gz$" || fail "$package has no changelog"
done
dpkg-deb -c "$(deb signworks)" | grep -q '/usr/share/signworks/Font/fonts/font_libs/HZK/16/HZK16S$' || fail "no baked fonts"
dpkg-deb -c "$(deb signworks)" | grep -q '/usr/share/applications/signdesk.desktop$' || fail "no desktop entry"
dpkg-deb -c "$(deb signworks)" | grep -q '/usr/share/metainfo/org.signworks.signdesk.metainfo.xml$' || fail "no metainfo"
dpkg-deb -c "$(deb signworks-dev)" | grep -q '/usr/include/signworks/qvtapi.h$' || fail "no headers in -dev"
dpkg-deb -c "$(deb signworks-dev)" | grep -q '/usr/lib/systemd/user/signworks-tagsim.service$' || fail "no tagsim unit in -dev"

root=$work/root
for package in $expected; do dpkg-deb -x "$(deb "$package")" "$root"; done
for program in $programs; do
  [ -x "$root/usr/bin/$program" ] || fail "no /usr/bin/$program"
  [ -s "$root/usr/share/man/man1/$program.1.gz" ] || fail "no man page for $program"
  # bash-completion itself has a file named cardctl (another program's).
  completion=$program; [ "$program" = cardctl ] && completion=signworks-cardctl
  [ -s "$root/usr/share/bash-completion/completions/$completion" ] || fail "no bash completion for $program"
  for section in SYNOPSIS '"EXIT STATUS"' ENVIRONMENT FILES EXAMPLES '"SEE ALSO"'; do
    zcat "$root/usr/share/man/man1/$program.1.gz" | grep -qx ".SH $section" || fail "$program.1 has no $section"
  done
done
grep -q "^ExecStart=/usr/bin/tagsim " "$root/usr/lib/systemd/user/signworks-tagsim.service" || fail "tagsim unit"

# Programs and the Python package from the unpacked tree find its libraries
# through their relative RUNPATH alone.
"$root/usr/bin/cardctl" --help >"$work/cardctl.out" || fail "cardctl --help"
grep -q cardctl "$work/cardctl.out" || fail "cardctl --help printed: $(cat "$work/cardctl.out")"
"$root/usr/bin/qvt" --help >"$work/qvt.out" || fail "qvt --help"
grep -q qvt "$work/qvt.out" || fail "qvt --help printed: $(cat "$work/qvt.out")"
(cd "$work" && PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c '
import plantlink, sys
assert plantlink.__file__.startswith(sys.argv[1]) and plantlink.version() > 0' "$root") ||
  fail "import plantlink from the unpacked python3-plantlink"

# The screen tool on the installed demo sign, with the installed fonts.
home=$work/home
mkdir -p "$home"
cp -R "$root/usr/share/signworks/demo/." "$home/"
cp -R "$root/usr/share/signworks/Font" "$home/"
"$root/usr/bin/signdesk" --home "$home" --snapshot "$work/sign.png" >"$work/signdesk.out" 2>&1 ||
  { cat "$work/signdesk.out" >&2; fail "signdesk --snapshot"; }
[ "$(head -c 8 "$work/sign.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "snapshot is not a PNG"
echo "packages $expected: lintian without errors or warnings; relations, contents and programs from them checked"
