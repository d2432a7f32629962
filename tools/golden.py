#!/usr/bin/env python3
"""The golden corpus of the jet simulation.

Runs `brisavent-cli simulate` and `render --section` on every room of tests/data/rooms/ and on the
canonical rooms of tests/golden/cases.json, thins the results to the figures an engineer reads
(centre lines at a few points, the labels, the occupant, the residual mean) and compares them with
the stored ones in tests/golden/expected/, each figure within its own tolerance:

    golden.py --cli PATH --check      compare; exit 1 with the list of figures that moved
    golden.py --cli PATH --write      store the current results (prints what moved first)
    golden.py --cli PATH --diff       print what moved, change nothing
    golden.py --cli PATH --summary    per room, season and profile the figures an engineer reads
                                      first (outlet and highest centre-line velocity, the occupant,
                                      the residual mean), stored against now

A change of the physics shows up as the list printed by --write, which goes with the change.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
GOLDEN = ROOT / "tests" / "golden"
EXPECTED = GOLDEN / "expected"
SAMPLE_ROOMS = ROOT / "tests" / "data" / "rooms"

# Tolerances, per kind of figure: (absolute, relative). A value passes when
# |new - old| <= absolute + relative * |old|.
TOLERANCE = {
    "position": (0.02, 0.0),     # m: points of centre lines and labels
    "path": (0.02, 0.005),       # m: path length along the centre line
    "velocity": (0.005, 0.01),   # m/s
    "temperature": (0.05, 0.0),  # °C
    "draught": (0.3, 0.0),       # % draught rate
    "coefficient": (1e-6, 1e-4), # u0, h0, Ar0, K1, CC, x0
    "count": (0, 0.02),          # numbers of points
    "sound": (0.1, 0.0),         # dB(A)
}
KIND_OF_FIELD = {
    "X": "position", "Y": "position", "S": "path",
    "u": "velocity", "Speed": "velocity", "Velocity": "velocity", "average": "velocity",
    "T": "temperature", "Temperature": "temperature",
    "DraughtRate": "draught",
    "u0": "coefficient", "h0": "coefficient", "Ar0": "coefficient", "K1": "coefficient",
    "CC": "coefficient", "x0": "coefficient",
    "points": "count", "dBA": "sound",
}
# A picture passes when at most this share of its pixels differ by more than PIXEL_STEP in a
# channel: text drawn a pixel aside or a contour moved by a pixel does not count.
PICTURE_SHARE = 0.002
PIXEL_STEP = 48
PICTURE_SIZE = "400x320"
CENTRE_POINTS = 10


def sample_cases():
    """The rooms of tests/data/rooms as the screens get them: their own temperatures."""
    for path in sorted(SAMPLE_ROOMS.glob("*.json")):
        yield {"name": path.stem, "room": path, "summer": {}, "winter": {}}


def canonical_cases():
    spec = json.loads((GOLDEN / "cases.json").read_text())
    for case in spec["cases"]:
        yield {"name": case["name"], "room": GOLDEN / "rooms" / case["room"],
               "summer": case.get("summer", {}), "winter": case.get("winter", {})}


def run(cli, args, env):
    proc = subprocess.run([cli] + args, capture_output=True, text=True, timeout=300, env=env)
    if proc.returncode != 0:
        raise RuntimeError(f"{' '.join(args)}: exit {proc.returncode}: {proc.stderr.strip()[:400]}")
    return proc.stdout


def room_file(case, season, tmp):
    """The room document of a case with the season's simulation values merged in."""
    doc = json.loads(Path(case["room"]).read_text())
    values = case[season]
    if values:
        merged = dict(doc.get("simSetting", {}))
        merged.update(values)
        doc["simSetting"] = merged
    path = Path(tmp) / f"{case['name']}.{season}.json"
    path.write_text(json.dumps(doc))
    return path


def thin_line(points):
    if len(points) <= CENTRE_POINTS:
        picked = points
    else:
        step = (len(points) - 1) / (CENTRE_POINTS - 1)
        picked = [points[round(k * step)] for k in range(CENTRE_POINTS)]
    return [{k: p[k] for k in ("X", "Y", "S", "u", "T", "JetType")} for p in picked]


def thin_zone(zone):
    out = {k: zone[k] for k in ("JetType", "Flow", "ZoneType", "u0", "h0", "Ar0", "K1", "CC", "x0")}
    line = zone.get("centerLine", [])
    out["points"] = len(line)
    out["umax"] = max((p["u"] for p in line), default=0.0)
    out["centerLine"] = thin_line(line)
    out["contours"] = [{"points": len(c.get("side1", []))} for c in zone.get("contours", [])]
    out["secondary"] = [thin_zone(z) for z in zone.get("secondary", [])]
    return out


def thin(result):
    out = {"section": result["section"], "season": result["season"], "profile": result["profile"]}
    out["zones"] = [thin_zone(z) for z in result.get("zones", [])]
    out["labels"] = [{k: l[k] for k in ("SpeedType", "X", "Y", "Speed", "Temperature", "TextPos")}
                     for l in result.get("labels", [])]
    residual = result.get("residual")
    out["residual"] = {"average": residual["average"]} if residual else None
    occupant = result.get("occupant") or {}
    out["occupant"] = {
        "points": [{k: p[k] for k in ("Index", "X", "Y", "Velocity", "Temperature", "DraughtRate")
                    if k in p} for p in occupant.get("points", [])],
        "average": occupant.get("average"),
    }
    for key in ("soundAtHead", "soundAtChest"):
        if key in occupant:
            out["occupant"][key] = occupant[key]
    return out


def compute(cli, cases):
    """Every case's thinned results and pictures: {file name: json or png bytes}."""
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        # Fresh preferences and data folder, the point as decimal separator: the corpus does not
        # depend on who runs it.
        env = dict(os.environ, XDG_CONFIG_HOME=f"{tmp}/config", XDG_DATA_HOME=f"{tmp}/data",
                   LC_ALL="C.UTF-8", LANG="C.UTF-8", QT_QPA_PLATFORM="offscreen")
        env.pop("BRISAVENT_DATA_DIR", None)
        for case in cases:
            for season in ("summer", "winter"):
                path = str(room_file(case, season, tmp))
                profiles = ("velocity", "temperature") if season == "summer" else ("velocity",)
                for profile in profiles:
                    out = run(cli, ["simulate", path, "--season", season, "--profile", profile], env)
                    key = f"{case['name']}.{season}.{profile}.json"
                    results[key] = thin(json.loads(out))
                png = Path(tmp) / f"{case['name']}.{season}.png"
                section = results[f"{case['name']}.{season}.velocity.json"]["section"]
                run(cli, ["render", "--section", str(section), path, "--png", str(png),
                          "--size", PICTURE_SIZE, "--season", season], env)
                results[f"{case['name']}.{season}.png"] = png.read_bytes()
    return results


def within(kind, old, new):
    absolute, relative = TOLERANCE[kind]
    return abs(new - old) <= absolute + relative * abs(old) + 1e-12


def compare(old, new, where, moved):
    """Appends to `moved` a line for each figure that left its tolerance."""
    if isinstance(old, dict) and isinstance(new, dict):
        for key in sorted(set(old) | set(new)):
            if key not in old or key not in new:
                moved.append(f"{where}.{key}: {'added' if key not in old else 'removed'}")
                continue
            o, n = old[key], new[key]
            if isinstance(o, (int, float)) and isinstance(n, (int, float)) and not isinstance(o, bool):
                kind = KIND_OF_FIELD.get(key)
                if key == "umax":
                    kind = "velocity"
                if kind is None:
                    if o != n:
                        moved.append(f"{where}.{key}: {o} -> {n}")
                elif not within(kind, o, n):
                    moved.append(f"{where}.{key}: {fmt(o)} -> {fmt(n)}")
            else:
                compare(o, n, f"{where}.{key}", moved)
    elif isinstance(old, list) and isinstance(new, list):
        if len(old) != len(new):
            moved.append(f"{where}: {len(old)} -> {len(new)} entries")
        for k, (o, n) in enumerate(zip(old, new)):
            compare(o, n, f"{where}[{k}]", moved)
    elif old != new:
        moved.append(f"{where}: {old} -> {new}")


def fmt(value):
    if isinstance(value, float):
        return f"{value:.4g}"
    return str(value)


def picture_moved(old_bytes, new_bytes):
    """The share of pixels that differ markedly, or None when the pictures are alike."""
    try:
        from PIL import Image, ImageChops
    except ImportError:
        sys.exit("golden.py: the picture comparison needs python3-pil (Debian's package)")
    import io
    a = Image.open(io.BytesIO(old_bytes)).convert("RGB")
    b = Image.open(io.BytesIO(new_bytes)).convert("RGB")
    if a.size != b.size:
        return 1.0
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > PIXEL_STEP else 0)
    share = diff.histogram()[255] / (a.size[0] * a.size[1])
    return share if share > PICTURE_SHARE else None


def differences(results):
    lines = []
    names = set(results) | {p.name for p in EXPECTED.glob("*") if p.suffix in (".json", ".png")}
    for name in sorted(names):
        stored = EXPECTED / name
        if name not in results:
            lines.append(f"{name}: no longer made")
            continue
        if not stored.exists():
            lines.append(f"{name}: new")
            continue
        if name.endswith(".png"):
            share = picture_moved(stored.read_bytes(), results[name])
            if share is not None:
                lines.append(f"{name}: {share:.2%} of the pixels differ")
            continue
        moved = []
        compare(json.loads(stored.read_text()), results[name], name[:-5], moved)
        lines.extend(moved)
    return lines


def write(results):
    EXPECTED.mkdir(parents=True, exist_ok=True)
    for stale in EXPECTED.glob("*"):
        if stale.name not in results:
            stale.unlink()
    for name, value in results.items():
        path = EXPECTED / name
        if name.endswith(".png"):
            path.write_bytes(value)
        else:
            path.write_text(json.dumps(round_floats(value), indent=1, ensure_ascii=False) + "\n")


def round_floats(value):
    if isinstance(value, float):
        return float(f"{value:.6g}") if math.isfinite(value) else None
    if isinstance(value, dict):
        return {k: round_floats(v) for k, v in value.items()}
    if isinstance(value, list):
        return [round_floats(v) for v in value]
    return value


def headline(result):
    """The figures a reviewer reads first, from a thinned result."""
    def zones(zs):
        for z in zs:
            yield z
            yield from zones(z.get("secondary", []))
    every = list(zones(result.get("zones", [])))
    occupant = (result.get("occupant") or {}).get("average") or {}
    residual = result.get("residual") or {}
    return {
        "u0": max((z["u0"] for z in every), default=0.0),
        "umax": max((z["umax"] for z in every), default=0.0),
        "v occ": occupant.get("Velocity"),
        "T occ": occupant.get("Temperature"),
        "DR occ": occupant.get("DraughtRate"),
        "v res": residual.get("average"),
    }


def summary(results):
    rows = []
    for name in sorted(k for k in results if k.endswith(".json")):
        stored = EXPECTED / name
        old = headline(json.loads(stored.read_text())) if stored.exists() else {}
        new = headline(results[name])
        cells = []
        for key, value in new.items():
            before = old.get(key)
            if value is None:
                continue
            if before is None or abs(before - value) > 1e-3 * max(1.0, abs(before)):
                cells.append(f"{key} {fmt(before) if before is not None else '-'} -> {fmt(value)}")
        if cells:
            rows.append(f"{name[:-5]}: " + "; ".join(cells))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", required=True, help="path of brisavent-cli")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--write", action="store_true")
    mode.add_argument("--diff", action="store_true")
    mode.add_argument("--summary", action="store_true")
    args = parser.parse_args()
    cases = list(sample_cases()) + list(canonical_cases())
    try:
        results = compute(args.cli, cases)
    except (RuntimeError, subprocess.TimeoutExpired) as e:
        print(f"golden.py: {e}", file=sys.stderr)
        return 1
    results = {k: (round_floats(v) if not k.endswith(".png") else v) for k, v in results.items()}
    if args.summary:
        for row in summary(results):
            print(row)
        return 0
    lines = differences(results)
    for line in lines:
        print(line)
    if args.write:
        write(results)
        print(f"golden corpus written: {len(results)} files, {len(lines)} figures moved")
        return 0
    if args.check and lines:
        print(f"{len(lines)} figures left their tolerance; if the change is meant, run "
              f"tools/golden.py --cli {args.cli} --write and commit the list above with it", file=sys.stderr)
        return 1
    if args.check:
        print(f"golden corpus: {len(results)} files within their tolerances")
    return 0


if __name__ == "__main__":
    sys.exit(main())
