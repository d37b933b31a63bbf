#!/usr/bin/python3
"""Stress run of the journal: writer processes append to one log while some
of them are killed at random; then every record in the file is checked.

    bench/journal/journal_stress.py [--writers 4] [--records 100000] [--kills 20]
                                    [--bin build/bench] [--log FILE] [--seed N]

Each killed writer is replaced by a new one, so that --writers keep writing
until --kills kills are done; the last ones then run to the end. The check:
every record is whole, except at most the last record of a killed writer,
which may be cut short but is then followed by a fresh line; no record is
glued onto another; every writer's records are in order with none missing
(a killed writer's up to where it died); the time stamps of the file never
go back (they are taken under the lock); and every surviving writer wrote
all of its records. Prints the figures; exits 1 when the check fails.
"""
import argparse
import functools
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

STAMP = r"0x(?P<tid>[0-9a-f]+) (?P<time>\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}) "
PRINT = re.compile(STAMP + r"\[S\] \[INFO\] W(?P<id>\d+)#(?P<n>\d+) (?P<payload>[a-z]*)$")
DUMP = re.compile(STAMP + r"\[D(?P<id>\d+)#(?P<n>\d+)\] \[INFO\] (?P<row>.*)$")
DUMP_BYTES = 128 * 1024


def payload(ident, n):
    return chr(ord("a") + (ident + n) % 26) * ((n * 131 + ident * 17) % 1500)


@functools.lru_cache(maxsize=256)
def rows_from(first):
    data = [(first + i) & 0xFF for i in range(DUMP_BYTES)]
    rows = []
    for start in range(0, len(data), 32):
        rows.append(" ".join("%02X" % b for b in data[start:start + 32]))
    # Each full row of 32 ends "XX\r\n"; the record's own "\r\n" follows
    # the last full row as an empty line.
    return rows + [""]


def dump_rows(ident, n):
    # The bytes depend on their first one only.
    return rows_from((ident * 31 + n) & 0xFF)


class Writer:
    def __init__(self, binary, log, ident, records):
        self.ident = ident
        self.proc = subprocess.Popen([binary, log, str(ident), str(records)])
        self.killed = False


def run(args):
    binary = os.path.join(args.bin, "journal_stress_writer")
    rng = random.Random(args.seed)
    log = args.log or os.path.join(tempfile.mkdtemp(prefix="journal-stress-"), "stress.log")
    if os.path.exists(log):
        os.remove(log)
    writers = []
    next_id = 0

    def start():
        nonlocal next_id
        writer = Writer(binary, log, next_id, args.records)
        next_id += 1
        writers.append(writer)
        return writer

    begin = time.monotonic()
    slots = [start() for _ in range(args.writers)]
    kills = 0
    while kills < args.kills:
        time.sleep(rng.uniform(0.01, 0.15))
        running = [i for i, w in enumerate(slots) if w.proc.poll() is None]
        if not running:
            break
        slot = rng.choice(running)
        slots[slot].proc.send_signal(signal.SIGKILL)
        slots[slot].proc.wait()
        slots[slot].killed = True
        kills += 1
        slots[slot] = start()
    for writer in writers:
        writer.proc.wait()
    elapsed = time.monotonic() - begin
    failed = [w.ident for w in writers if not w.killed and w.proc.returncode != 0]
    return log, writers, kills, elapsed, failed


def check(log, writers):
    """Returns (records, torn, problems)."""
    by_pid = {w.proc.pid: w for w in writers}
    killed_ids = {w.ident for w in writers if w.killed}
    expected_next = {w.ident: 0 for w in writers}
    torn_by = {}
    problems = []
    records = 0
    f = open(log, "rb")
    pending = []

    def next_line():
        """The next line with its line feed taken off, or None at the end."""
        if pending:
            return pending.pop()
        line = f.readline()
        if not line:
            return None
        if not line.endswith(b"\n"):
            problems.append("the file does not end with a line end")
            return line
        return line[:-1]

    def owner_of_fragment(text):
        m = re.match(r"0x([0-9a-f]+)", text)
        if not m:
            return None
        for pid, w in by_pid.items():
            if w.killed and ("%x" % pid).startswith(m.group(1)):
                return w.ident
        return None

    def torn(ident, n, index, text):
        if ident is None or ident not in killed_ids:
            problems.append("line %d: broken record not from a killed writer: %r" % (index + 1, text[:100]))
        elif ident in torn_by:
            problems.append("line %d: second broken record of writer %d" % (index + 1, ident))
        else:
            torn_by[ident] = n

    def in_order(ident, n, index):
        if ident not in expected_next:
            problems.append("line %d: unknown writer %d" % (index + 1, ident))
        elif ident in torn_by:
            problems.append("line %d: writer %d wrote after its broken record" % (index + 1, ident))
        elif n != expected_next[ident]:
            problems.append("line %d: writer %d record %d where %d was due" % (index + 1, ident, n, expected_next[ident]))
            expected_next[ident] = n + 1
        else:
            expected_next[ident] = n + 1

    last_time = [""]

    def in_time(stamp, index):
        # "YYYY-MM-DD hh:mm:ss.mmm" orders as text.
        if stamp < last_time[0]:
            problems.append("line %d: stamp %s before %s" % (index + 1, stamp, last_time[0]))
        last_time[0] = stamp

    i = 0  # line number
    while True:
        raw = next_line()
        if raw is None:
            break
        text = raw.decode("latin-1")
        whole_line = text.endswith("\r")
        body = text[:-1] if whole_line else text
        m = PRINT.match(body)
        if m:
            in_time(m["time"], i)
        if m and whole_line:
            ident, n = int(m["id"]), int(m["n"])
            if m["payload"] == payload(ident, n):
                in_order(ident, n, i)
                records += 1
            else:
                torn(ident, n, i, text)
            i += 1
            continue
        d = DUMP.match(body)
        if d:
            in_time(d["time"], i)
            ident, n = int(d["id"]), int(d["n"])
            rows = dump_rows(ident, n)
            got = [d["row"]]
            whole = whole_line
            start = i
            i += 1
            while len(got) < len(rows):
                row = next_line()
                if row is None:
                    break
                row_text = row.decode("latin-1")
                if re.match(STAMP, row_text):
                    pending.append(row)
                    break
                whole = whole and row_text.endswith("\r")
                got.append(row_text.rstrip("\r"))
                i += 1
            if whole and got == rows:
                in_order(ident, n, start)
                records += 1
            else:
                torn(ident, n, start, text)
            continue
        # A fragment: the start of a record cut short by a kill.
        torn(owner_of_fragment(text), None, i, text)
        i += 1
    f.close()

    for w in writers:
        if not w.killed and expected_next[w.ident] != args.records:
            problems.append("surviving writer %d: %d of %d records" % (w.ident, expected_next[w.ident], args.records))
    return records, len(torn_by), problems


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--writers", type=int, default=4)
    parser.add_argument("--records", type=int, default=100000)
    parser.add_argument("--kills", type=int, default=20)
    parser.add_argument("--bin", default="build/bench")
    parser.add_argument("--log")
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    log, writers, kills, elapsed, failed = run(args)
    records, torn, problems = check(log, writers)
    size = os.path.getsize(log)
    print("writers started      %d (%d at a time)" % (len(writers), args.writers))
    print("writers killed       %d" % kills)
    print("records checked      %d whole" % records)
    print("records cut by kills %d (each followed by a fresh line)" % torn)
    print("file                 %s, %.1f MB%s" % (log, size / 1e6, "" if args.log or problems or failed else " (removed)"))
    print("time                 %.1f s, %.0f records/s" % (elapsed, records / elapsed if elapsed else 0))
    for ident in failed:
        problems.append("writer %d failed" % ident)
    if problems:
        print("PROBLEMS (%d):" % len(problems))
        for p in problems[:30]:
            print("  " + p)
        sys.exit(1)
    print("check                passed")
    # A log of its own (no --log) that passed is of no more use: it takes
    # a gigabyte or more. A failed one stays for a look.
    if not args.log:
        os.remove(log)
        os.rmdir(os.path.dirname(log))
