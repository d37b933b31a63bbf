#!/usr/bin/python3
"""read_plant: current values and the last hour of history of some tags,
through the plantlink Python package.

    read_plant.py HOST PORT USER TAG... [--hours N]

The password comes from the environment variable QVT_PASSWORD (empty when
unset), so that it never shows in a process list.  Against the simulator:

    build/bin/tagsim --listen 127.0.0.1:5450 &
    PYTHONPATH=build/python examples/read_plant.py 127.0.0.1 5450 engineer B1.FIC101.PV B1.RUN W1.OPERATOR
"""

import argparse
import os
import sys

import plantlink as pl


def main():
    parser = argparse.ArgumentParser(description="Current values and recent history of plant tags.")
    parser.add_argument("host")
    parser.add_argument("port", type=int)
    parser.add_argument("user")
    parser.add_argument("tags", nargs="+")
    parser.add_argument("--hours", type=int, default=1, help="history span (default 1)")
    options = parser.parse_args()

    client = pl.QvtClient()
    client.GroupOpen(options.host, options.port, options.user, os.environ.get("QVT_PASSWORD", ""), False)
    if not client.Connect():
        print(f"read_plant: cannot connect to {options.host}:{options.port}", file=sys.stderr)
        return 1
    with client:
        # One call for every current value.
        snapshot = client.GetSnapshot(options.tags)
        print("Current values")
        numeric = []
        for name, record in zip(options.tags, snapshot.records()):
            if record.error:
                print(f"  {name:<16} error {record.error} {client.GetErrorMessage(record.error)}")
                continue
            value = record.value
            if record.type == pl.QvtDataType.dtString:
                value = client.GetSnapshotString(name).ValueString
            elif record.type == pl.QvtDataType.dtBlob:
                value = client.GetSnapshotBlob(name).GetBlob()[1].hex()
            else:
                numeric.append(name)
            print(f"  {name:<16} {pl.to_datetime(record.time):%Y-%m-%d %H:%M:%S}  quality {record.quality:<4} {value}")

        end = client.NowTime
        start = end - options.hours * 3600
        for name in numeric:
            try:
                history = client.GetHistory(name, start, end, 0, pl.QvtHistoryDataType.hdtRaw, 100000)
            except pl.ResultError as e:
                print(f"History of {name}: {e.code.name} {e.message}")
                continue
            values = history.values()
            print(f"History of {name}: {len(values)} values since {client.Time2String(start)}")
            if values:
                print(f"  first {values[0]}  last {values[-1]}  min {min(values)}  max {max(values)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
