#!/usr/bin/env python3
"""Serial share of a threaded run, from a perf profile.

    perf record -F 499 -o run.data build/zeb2d case.zbcards
    perf script -i run.data -F tid,time,ip,sym | bench/serial_share.py [FROM TO [BUCKET]]

Time is cut into buckets (BUCKET seconds, 0.01 by default) over the window
FROM..TO seconds after the first sample (the whole run by default).  A
bucket in which only the main thread (the first sample's thread) has samples
ran serially: idle threads of the team sleep (passive waiting) and take no
samples.  Printed: the serial share of the window; the main thread's own
functions in the serial buckets; and, by the kind of work the main thread
was doing (sweeps of the incomplete factors, factorisation, Krylov
operations, page clearing, the rest of the step), its share of the window
and the mean number of threads busy beside it.
"""
import collections
import re
import sys

KINDS = [("factor sweeps", ("LUSOL",)),
         ("factorisation", ("factor_rows", "ILUTP", "QSPLIT")),
         ("krylov", ("PGMRES", "ADBK", "ADAK", "AESM", "AEAP", "SOLVE", "solve_diverged")),
         ("pages", ("clear_page", "memset"))]


def kind(sym):
    for name, keys in KINDS:
        if any(k in sym for k in keys):
            return name
    return "rest"


def main():
    args = [float(a) for a in sys.argv[1:]]
    lo, hi = (args[0], args[1]) if len(args) >= 2 else (0.0, float("inf"))
    width = args[2] if len(args) >= 3 else 0.01
    samples = []  # (thread, seconds, leaf function)
    pending = None  # a sample whose leaf is on the next line (a call-chain profile)
    for line in sys.stdin:
        m = re.match(r"\s*(\d+)\s+([\d.]+):\s*(.*)", line)
        if m and not line.startswith("\t"):
            rest = m.group(3).split(None, 1)
            sample = (int(m.group(1)), float(m.group(2)))
            if rest:
                samples.append(sample + ((rest[1].strip() if len(rest) > 1 else "?"),))
                pending = None
            else:
                pending = sample
        elif pending is not None and line.strip():
            rest = line.split(None, 1)
            samples.append(pending + ((rest[1].strip() if len(rest) > 1 else "?"),))
            pending = None
    if not samples:
        sys.exit("serial_share: no samples (perf script -F tid,time,ip,sym)")
    main_tid, t0 = samples[0][0], samples[0][1]
    busy = collections.defaultdict(set)
    for tid, t, _ in samples:
        busy[int((t - t0) / width)].add(tid)
    first = int(lo / width)
    last = min(max(busy) + 1, int(hi / width) if hi != float("inf") else max(busy) + 1)
    window = range(first, last)
    serial = {b for b in window if busy.get(b) == {main_tid}}
    print("window %.2f-%.2f s: %d buckets of %g s, serial %d (%.1f %%)" %
          (first * width, last * width, len(window), width, len(serial), 100.0 * len(serial) / max(1, len(window))))
    leaf = collections.Counter()
    share = collections.defaultdict(lambda: [0, 0])
    for tid, t, sym in samples:
        b = int((t - t0) / width)
        if tid != main_tid or b < first or b >= last:
            continue
        if b in serial:
            leaf[sym[:90]] += 1
        k = share[kind(sym)]
        k[0] += 1
        k[1] += len(busy[b])
    total = sum(leaf.values())
    print("main thread in the serial buckets:")
    for sym, n in leaf.most_common(15):
        print("  %5.1f %%  %s" % (100.0 * n / total, sym))
    mains = sum(v[0] for v in share.values())
    print("main thread's work over the window: share, mean threads busy")
    for name, (n, threads) in sorted(share.items(), key=lambda kv: -kv[1][0]):
        print("  %-14s %5.1f %%  %.2f" % (name, 100.0 * n / mains, threads / n))


if __name__ == "__main__":
    main()
