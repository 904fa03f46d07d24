#!/usr/bin/env python3
"""Medians and spread of a Google Benchmark JSON file written with --benchmark_repetitions.

    bench/summarise.py out.json [name-regex]

Prints, per benchmark, the median real time of its repetitions, the spread (min..max as a percentage
around the median) and the median of every user counter.
"""
import json
import re
import statistics
import sys


def main():
    data = json.load(open(sys.argv[1]))
    pattern = re.compile(sys.argv[2]) if len(sys.argv) > 2 else None
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"]
        if pattern and not pattern.search(name):
            continue
        runs.setdefault(name, []).append(b)
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
            "bytes_per_second", "items_per_second", "label", "aggregate_name", "aggregate_unit"}
    for name, reps in runs.items():
        times = [r["real_time"] for r in reps]
        med = statistics.median(times)
        lo, hi = min(times), max(times)
        counters = {k: statistics.median(r[k] for r in reps) for k in reps[0] if k not in skip}
        extra = " ".join(f"{k}={v:.4g}" for k, v in counters.items())
        print(f"{name:55s} {med:12.1f} {reps[0]['time_unit']}  -{100 * (med - lo) / med:4.1f}%/+{100 * (hi - med) / med:4.1f}%"
              f"  n={len(reps)} {extra}")


if __name__ == "__main__":
    main()
