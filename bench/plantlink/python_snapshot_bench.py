"""Values per second of a 10,000-tag snapshot through the Python package,
beside the same read through the C interface (QVT_GetSnapshot called via
ctypes: one call per read, so the figure is the C library's own), against
one tagsim in the same run. Rounds alternate between the two; medians are
printed, and the ratio Python / C of the time per read."""

import ctypes
import os
import statistics
import time

import plantlink as pl
from tagsim_process import TagsimProcess

TAGS = 10000
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "30"))


class TValue(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int32), ("length", ctypes.c_int32), ("value", ctypes.c_double),
                ("time", ctypes.c_int32), ("quality", ctypes.c_int16), ("error", ctypes.c_int16)]


def main():
    names = [f"BENCH.T{i}" for i in range(TAGS)]
    peer = TagsimProcess("".join(f"{i + 1} | {n} | float64\n" for i, n in enumerate(names)),
                         ["--history-hours", "0"])
    try:
        library = ctypes.CDLL(os.path.join(os.environ["SW_BIN_DIR"], "libplantlink.so"))
        library.QVT_Open2.restype = ctypes.c_void_p
        library.QVT_Open2.argtypes = [ctypes.c_char_p, ctypes.c_int32, ctypes.c_char_p, ctypes.c_char_p,
                                      ctypes.c_int32]
        library.QVT_Connect.argtypes = [ctypes.c_void_p]
        library.QVT_Close.argtypes = [ctypes.c_void_p]
        library.QVT_GetSnapshot.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(TValue), ctypes.c_int32]
        handle = library.QVT_Open2(b"127.0.0.1", peer.port, b"bench", b"bench", 0)
        if not handle or library.QVT_Connect(handle) != 0:
            raise SystemExit("cannot connect through the C interface")
        fields = b"".join(n.encode().ljust(80, b"\0") for n in names)
        records = (TValue * TAGS)()

        client = pl.QvtClient()
        client.GroupOpen("127.0.0.1", peer.port, "bench", "bench", False)
        if not client.Connect():
            raise SystemExit("cannot connect through the package")

        def c_read():
            if library.QVT_GetSnapshot(handle, fields, records, TAGS) != 0:
                raise SystemExit("C read failed")

        def python_read():
            values = client.GetSnapshot(names).values()
            if len(values) != TAGS:
                raise SystemExit("Python read failed")

        c_read()       # both resolve the names once and keep them cached
        python_read()
        c_times, py_times = [], []
        for _ in range(ROUNDS):
            start = time.perf_counter()
            c_read()
            c_times.append(time.perf_counter() - start)
            start = time.perf_counter()
            python_read()
            py_times.append(time.perf_counter() - start)
        library.QVT_Close(handle)

        c_median, py_median = statistics.median(c_times), statistics.median(py_times)
        print(f"snapshot of {TAGS} float64 tags from tagsim, {ROUNDS} rounds each (median)")
        print(f"  C interface   {c_median * 1e3:8.2f} ms/read  {TAGS / c_median:12,.0f} values/s")
        print(f"  Python        {py_median * 1e3:8.2f} ms/read  {TAGS / py_median:12,.0f} values/s")
        print(f"  Python / C    {py_median / c_median:8.2f}x the time (goal: at most 1.5x)")
    finally:
        peer.stop()


if __name__ == "__main__":
    main()
