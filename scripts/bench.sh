#!/usr/bin/env bash
# Runs every benchmark in the README's build (RelWithDebInfo, -O3 -g) and writes
# docs/performance.md: each figure beside its goal, the machine, the date, and the figures of the
# previous run, so that a regression shows. Each benchmark runs a few short repetitions; the
# median is reported (real time, and the CPU time of the benchmark's own thread).
#   bash scripts/bench.sh [build-dir]    (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
OUT=docs/performance.md
RESULTS="$(mktemp -d)"
trap 'rm -rf "$RESULTS"' EXIT

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
BENCHES=$(sed -n 's/^add_executable(\(bench_[a-z0-9_]*\) .*/\1/p' bench/CMakeLists.txt)
# shellcheck disable=SC2086
cmake --build "$BUILD" --parallel "$(nproc)" --target $BENCHES >/dev/null

export QT_QPA_PLATFORM=offscreen
for b in $BENCHES; do
    echo "== $b" >&2
    "$BUILD/bench/$b" --benchmark_min_time=0.05 --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true --benchmark_format=json \
        --benchmark_out="$RESULTS/$b.json" --benchmark_out_format=json >"$RESULTS/$b.log" 2>&1 \
        || { tail -5 "$RESULTS/$b.log" >&2; echo "$b failed; its figures are missing" >&2; }
done

python3 - "$RESULTS" "$OUT" <<'PY'
import datetime, glob, json, os, platform, re, subprocess, sys

results, out = sys.argv[1], sys.argv[2]
# Goals: benchmark name -> (limit, unit). Figures are compared in that unit.
GOALS = {
    "BM_SimulateOffice": (5, "ms"),
    "BM_SimulateHall": (20, "ms"),
    "BM_ResidualDistribute": (17.2, "ms"),
    "BM_SliderOffice": (16, "ms"),
    "BM_SliderHall": (33, "ms"),
    "BM_SoundSpectrum/12": (1, "ms"),
    "BM_RenderSimulationScene/700": (20, "ms"),
    "BM_ReportOfTwentyRooms": (2000, "ms"),
}
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

def machine():
    cpu = platform.processor() or "?"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    mem = "?"
    try:
        for line in open("/proc/meminfo"):
            if line.startswith("MemTotal"):
                mem = f"{int(line.split()[1]) / 1048576:.1f} GiB"
    except OSError:
        pass
    load = " ".join(f"{x:.1f}" for x in os.getloadavg())
    return f"{cpu}, {os.cpu_count()} cores, {mem} memory (load average {load} when run)"

rows = {}
for path in sorted(glob.glob(os.path.join(results, "*.json"))):
    exe = os.path.basename(path)[:-5]
    try:
        data = json.load(open(path))
    except (OSError, ValueError):
        continue
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name") or b["name"]
        unit = b.get("time_unit", "ns")
        real = b["real_time"] * TO_MS[unit]
        cpu = b["cpu_time"] * TO_MS[unit]
        rate = b.get("bytes_per_second")
        rows[(exe, name)] = (real, cpu, b.get("label", ""), rate)

# The previous run's figures: the "Now" columns of the existing page.
previous = {}
if os.path.exists(out):
    for line in open(out, encoding="utf-8"):
        m = re.match(r"\| (bench_\w+) \| `([^`]+)`[^|]* \| [^|]* \| ([0-9.e+-]+|–) \| ([0-9.e+-]+|–) \|", line)
        if m:
            previous[(m.group(1), m.group(2))] = (m.group(3), m.group(4))

def fmt(ms):
    return f"{ms:.3g}" if ms < 100 else f"{ms:.0f}"

def goal_of(name):
    for key, (limit, unit) in GOALS.items():
        if name == key or name.startswith(key + "/") or name.startswith(key + "_"):
            return limit
    return None

lines = [
    "# Performance",
    "",
    "Written by `scripts/bench.sh` (do not edit by hand). Every benchmark of `bench/` in the README's build",
    "(RelWithDebInfo, -O3 -g), three short repetitions each; the figures are medians in milliseconds:",
    "real time, and the CPU time of the benchmark's own thread (work done on other threads does",
    "not count there). On a loaded machine the real time grows with the load; compare CPU times.",
    "",
    f"- Run: {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC",
    f"- Machine: {machine()}",
    "",
    "| Benchmark | Case | Goal (ms) | Now real | Now CPU | Before real | Before CPU | Meets goal |",
    "|---|---|---|---|---|---|---|---|",
]
for (exe, name), (real, cpu, label, rate) in sorted(rows.items()):
    limit = goal_of(name)
    before = previous.get((exe, name), ("–", "–"))
    case = f"`{name}`" + (f" ({label})" if label else "")
    if rate:
        case += f" {rate / 1e9:.1f} GB/s"
    verdict = "" if limit is None else ("yes" if real <= limit else ("CPU only" if cpu <= limit else "no"))
    lines.append(f"| {exe} | {case} | {'' if limit is None else fmt(limit)} | {fmt(real)} | {fmt(cpu)} | "
                 f"{before[0]} | {before[1]} | {verdict} |")
# The residual grid's passes against the memory bandwidth: the benchmark's grid has 425 x 213
# cells and 150 passes; a pass that streamed both quantities from memory would move 32 bytes per
# cell update (read and write of two doubles).
residual = rows.get(("bench_simulation", "BM_ResidualDistribute"))
triad = [v for (exe, name), v in rows.items() if exe == "bench_bandwidth" and name.startswith("BM_StreamTriad")]
if residual and triad:
    updates = 425 * 213 * 150
    per_update_real = residual[0] * 1e6 / updates
    per_update_cpu = residual[1] * 1e6 / updates
    best = max(v[3] or 0 for v in triad)
    if best > 0:
        lines += ["", f"Residual grid: {per_update_real:.2f} ns per cell update in real time, "
                  f"{per_update_cpu:.2f} ns of the calling thread's CPU time (the passes are shared among "
                  f"the cores; {updates} updates of both quantities). Streaming them from memory at the "
                  f"measured triad bandwidth of {best / 1e9:.1f} GB/s (real time, so a loaded machine lowers it) "
                  f"would take {32 / best * 1e9:.2f} ns per update. The passes run many at a time over a band of "
                  "diagonals that stays in the cache, so they are bound by the arithmetic, not by memory."]
open(out, "w", encoding="utf-8").write("\n".join(lines) + "\n")
print(f"wrote {out}: {len(rows)} figures")
PY
