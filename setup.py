"""The extension module of the Python package plantlink, built by the
project's CMake build (the package's metadata is in pyproject.toml).

The wheel carries _plantlink and libplantlink.so.1 beside it: the module's
RUNPATH ($ORIGIN) finds the library there."""
import os
import pathlib
import shutil
import subprocess

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
# setuptools' own work folder; the source tree's build/ is CMake's.
WORK = pathlib.Path(os.environ.get("SIGNWORKS_BUILD_DIR") or ROOT / "build-python").resolve() / "python-wheel"
WORK.mkdir(parents=True, exist_ok=True)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        given = os.environ.get("SIGNWORKS_BUILD_DIR")
        build = pathlib.Path(given).resolve() if given else WORK / "cmake"
        if not (build / "CMakeCache.txt").exists():
            subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release", "-DSW_TESTS=OFF"],
                           check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "plantlink_python"], check=True)
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        module = build / "python" / "plantlink" / target.name
        if not module.exists():
            raise RuntimeError(f"{module} was not built (python3-dev and pybind11-dev are needed)")
        shutil.copy2(module, target)
        shutil.copy2((build / "bin" / "libplantlink.so.1").resolve(), target.parent / "libplantlink.so.1")


setup(
    ext_modules=[Extension("plantlink._plantlink", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(WORK)}, "egg_info": {"egg_base": str(WORK)}},
)
