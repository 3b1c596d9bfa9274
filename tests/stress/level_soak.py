#!/usr/bin/env python3
"""Plays LEVELS levels headless with the bot (both levels in turn, one process) and checks that a
long session costs the same per level at its end as near its start: the CPU time each level
takes and the resident memory at each level's end, read from /proc as the sim's progress line
reports a level done. A level's cost is compared a block of BLOCK levels at a time (as many of
each of the two levels), after the first WARMUP levels, so that World 0 and World 1 weigh alike.

Fails when the last block's CPU time per level is more than TIME_BOUND above the first block's,
or when memory grows by more than MEMORY_BOUND of the first block's end (or by more than
SLOPE_BOUND kB a level over the second half of the run).

The run's report keeps a record of every level played (its purchases, hires and money taken
every ten seconds), a few kB each, on purpose: the memory is counted without them, from the
size of each record the report gives ("recordBytes"), and both figures are printed.

  level_soak.py STACKYARD_BINARY [LEVELS]
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

LEVELS = 200
WARMUP = 10
BLOCK = 20
TIME_BOUND = 0.05    # a twentieth more CPU per level
MEMORY_BOUND = 0.03  # 3 % more resident memory
SLOPE_BOUND = 2.0    # kB per level over the second half

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def slope(xs, ys):
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    den = sum((x - mx) ** 2 for x in xs)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / den if den else 0.0


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = sys.argv[1]
    levels = int(sys.argv[2]) if len(sys.argv) > 2 else LEVELS
    if levels < WARMUP + 2 * BLOCK:
        print(f"level_soak: needs at least {WARMUP + 2 * BLOCK} levels", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="stackyard-level-soak-") as data:
        proc = subprocess.Popen(
            [binary, "sim", "--bot", "--until", "level-complete", "--levels", str(levels), "--seconds", "10000000",
             "--stall-seconds", "0",
             "--progress", "--data-dir", data, "--report", os.path.join(data, "report.json")],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        done = re.compile(rb"levels (\d+)/")
        cpu, rss = [cpu_seconds(proc.pid)], [rss_kb(proc.pid)]  # index: levels done
        started = time.monotonic()
        tail = b""
        while True:
            chunk = proc.stderr.read1(65536)
            if not chunk:
                break
            tail = (tail + chunk)[-4096:]
            found = done.findall(tail)
            if not found:
                continue
            while len(cpu) <= min(int(found[-1]), levels):
                try:
                    cpu.append(cpu_seconds(proc.pid))
                    rss.append(rss_kb(proc.pid))
                except OSError:
                    break
        # The progress line is gone before the last level is reported: its CPU time comes from the
        # process's own account, its memory is the level before's.
        _, status, usage = os.wait4(proc.pid, 0)
        rc = os.waitstatus_to_exitcode(status)
        proc.returncode = rc
        wall = time.monotonic() - started
        if len(cpu) == levels:
            cpu.append(usage.ru_utime + usage.ru_stime)
            rss.append(rss[-1])
        try:
            with open(os.path.join(data, "report.json")) as f:
                record_bytes = [level.get("recordBytes", 0) for level in json.load(f)["levels"]]
        except (OSError, ValueError, KeyError):
            record_bytes = []
    if rc != 0 or len(cpu) <= levels:
        print(f"level_soak: the run ended with exit {rc} after {len(cpu) - 1} of {levels} levels", file=sys.stderr)
        return 1
    # The records held once i levels are done: those of the levels finished (the one being
    # played holds little more than its start).
    held_kb = [0.0]
    for b in record_bytes[:levels]:
        held_kb.append(held_kb[-1] + b / 1024)
    held_kb += [held_kb[-1]] * (levels + 1 - len(held_kb))
    raw = rss
    rss = [r - h for r, h in zip(raw, held_kb)]
    per_level = [cpu[i] - cpu[i - 1] for i in range(1, levels + 1)]
    first = per_level[WARMUP:WARMUP + BLOCK]
    last = per_level[levels - BLOCK:]
    first_cpu, last_cpu = sum(first) / BLOCK, sum(last) / BLOCK
    first_rss, last_rss = rss[WARMUP + BLOCK], rss[levels]
    half = list(range(levels // 2, levels + 1))
    kb_per_level = slope(half, [rss[i] for i in half])
    print(f"level_soak: {levels} levels in {wall:.1f} s wall, {cpu[levels]:.1f} s CPU")
    print(f"level_soak: CPU per level, levels {WARMUP + 1}-{WARMUP + BLOCK}: {first_cpu * 1000:.1f} ms, "
          f"levels {levels - BLOCK + 1}-{levels}: {last_cpu * 1000:.1f} ms ({(last_cpu / first_cpu - 1) * 100:+.1f} %)")
    raw_slope = slope(half, [raw[i] for i in half])
    print(f"level_soak: resident memory after level {WARMUP + BLOCK}: {raw[WARMUP + BLOCK]} kB, after level "
          f"{levels}: {raw[levels]} kB ({(raw[levels] / raw[WARMUP + BLOCK] - 1) * 100:+.1f} %), {raw_slope:+.2f} kB "
          f"a level over levels {levels // 2}-{levels}; of it the report's level records {held_kb[WARMUP + BLOCK]:.0f} "
          f"and {held_kb[levels]:.0f} kB")
    print(f"level_soak: without the records: {first_rss:.0f} kB, {last_rss:.0f} kB "
          f"({(last_rss / first_rss - 1) * 100:+.1f} %), {kb_per_level:+.2f} kB a level")
    if len(record_bytes) < levels:
        print(f"level_soak: the report lists {len(record_bytes)} level records of {levels}", file=sys.stderr)
        return 1
    failed = False
    if last_cpu > first_cpu * (1 + TIME_BOUND):
        print(f"level_soak: a level costs {(last_cpu / first_cpu - 1) * 100:.1f} % more CPU at the end "
              f"(bound {TIME_BOUND * 100:.0f} %)", file=sys.stderr)
        failed = True
    if last_rss > first_rss * (1 + MEMORY_BOUND) or kb_per_level > SLOPE_BOUND:
        print(f"level_soak: memory grows with the levels (bound {MEMORY_BOUND * 100:.0f} % and "
              f"{SLOPE_BOUND} kB a level)", file=sys.stderr)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
