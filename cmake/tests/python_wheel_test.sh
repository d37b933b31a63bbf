#!/bin/sh
# python_wheel_test.sh BUILD_DIR SOURCE_DIR
# The Python package as pip builds it from the source tree (pyproject.toml)
# with Debian's own setuptools and wheel, nothing downloaded, into a fresh
# virtual environment; imported there from another folder and shown by pip.
set -eu
build=$1; source=$2
test_name=wheel
. "$(dirname "$0")/test_lib.sh"

/usr/bin/python3 -m venv --system-site-packages "$work/venv" || fail "python3 -m venv (python3-venv)"
SIGNWORKS_BUILD_DIR=$build "$work/venv/bin/pip" install --no-build-isolation --no-index --no-deps "$source" \
  >"$work/pip.log" 2>&1 || { cat "$work/pip.log" >&2; fail "pip install"; }
"$work/venv/bin/pip" show plantlink >"$work/show.txt" || fail "pip show plantlink"
grep -qx "Version: $(sed -n 's/^version = "\(.*\)"/\1/p' "$source/pyproject.toml")" "$work/show.txt" ||
  fail "pip show: $(cat "$work/show.txt")"
(cd "$work" && "$work/venv/bin/python" -c '
import pathlib, sys, plantlink
here = pathlib.Path(plantlink.__file__).parent
assert str(here).startswith(sys.argv[1]), here
assert (here / "py.typed").exists() and (here / "__init__.pyi").exists()
assert plantlink.version() > 0
c = plantlink.QvtClient()
assert not c.IsConnect()' "$work/venv") >"$work/python.out" 2>&1 || fail "the installed wheel: $(cat "$work/python.out")"
echo "pip built and installed plantlink from $source into a virtual environment, offline"
