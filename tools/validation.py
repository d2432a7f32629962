#!/usr/bin/env python3
"""Validation of the jet simulation against published relations.

Builds small rooms of the sample catalogue (one per jet family), runs
`brisavent-cli simulate` over bounded sweeps of airflow and temperature
difference, and compares what the program gives with the reference relations:

  throw        X = K q / (Vt sqrt(Ak))               catalogue throw (ASHRAE Fundamentals ch. 20)
  decay        u/u0 = min(1, K h0 / S)               core and main zone (ASHRAE Fundamentals ch. 20)
  separation   x_s = C K h0 / sqrt(Ar0 K_T)          cold ceiling jets (Grimitlin / Shepelev form)
  warm jets    z_m = 1.85 h0 / sqrt(Ar0)             warm jets blowing down (Turner 1966)
               a warm jet stays higher than a cold one of the same airflow and |dT|
  displacement u(x) = K_Dr q0 / x                    near zone of displacement units (Nielsen; REHVA GB 1)
  draught rate DR = (34 - t)(v - 0.05)^0.62 (0.37 v Tu + 3.14), Tu = 40 %   (ISO 7730:2005)
  ADPI         share of occupied-zone points with -1.7 < theta < 1.1 K and v < 0.35 m/s,
               theta = (t - t_room) - 7.66 (v - 0.15); the selection guide's T50/L range for
               ceiling diffusers (ASHRAE Fundamentals ch. 20, ADPI selection guide)

Each comparison has a tolerance and a pass/fail column. The result is a set of
markdown tables (and PNG plots with python3-matplotlib).

Usage:
  tools/validation.py [--cli PATH] [--out DIR] [--no-plots]
        writes DIR/validation-tables.md and the plots into DIR (default: validation-out)
  tools/validation.py [--cli PATH] --check DOC
        fails (exit 1, with a diff) when the tables between the marker comments of DOC
        (<!-- table:NAME --> ... <!-- /table -->) differ from what the program gives now
  tools/validation.py [--cli PATH] --write DOC [--no-plots]
        rewrites those tables in place and the plots into the folder "validation" beside DOC
  tools/validation.py --self-test
        checks the reference relations and the readings of a centre line against hand-worked values

The program is BRISAVENT_CLI or build/src/brisavent-cli when --cli is not given.
A run that fails is reported with its room document (kept in the output folder, or
printed on standard error in --check mode); the tables show it as failed.
"""

import argparse
import concurrent.futures
import difflib
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUN_TIMEOUT = 60          # s per simulate run
G = 9.80665
PRANDTL = 0.71            # air near 20 degC
TU = 40.0                 # turbulence intensity (%) of the draught-rate model

# Tolerances, stated in the report next to each table.
TOL_THROW = 0.20          # |X_prog / X_ref - 1|
TOL_DECAY = 0.20          # |u_prog / u_ref - 1|
TOL_SEPARATION = 0.25     # |x_prog / x_ref - 1|
TOL_WARM = 0.35           # |z_prog / z_ref - 1| (the steady fountain is ~0.7 of the first rise)
TOL_DR = 0.5              # |DR_prog - DR_ISO| in percentage points
DISPLACEMENT_DECAY = (0.40, 0.65)   # u(2 m)/u(1 m); 0.5 for 1/x from a virtual origin at the face
DISPLACEMENT_FACE = (0.1, 0.5)      # m/s, face velocity of displacement units
MONOTONE_SLACK = 0.03     # a colder supply or more air may lower the floor velocity by at most 3 %


# ---------------------------------------------------------------------------------------------
# Jet families of the sample catalogue
# ---------------------------------------------------------------------------------------------

class Family:
    def __init__(self, key, title, rng, sel, room, airflows, size=None, jet="compact", throw_room=None,
                 office=None, surface=False):
        self.key = key            # short name used in tables and file names
        self.title = title
        self.short = title.split(" (")[0]   # the name in the tables
        self.range = rng          # range of the sample catalogue
        self.size = size          # size designation, when the range has several records
        self.sel = sel            # selSetting of the supply
        self.room = room          # (width, depth, height) m
        self.airflows = airflows  # l/s per device: low, middle, high of the useful range
        self.jet = jet            # compact, radial or linear: the separation relation
        self.throw_room = throw_room or room   # large enough for the throw at the lowest Vt
        # An office of the family: (width, depth, height), selection changes, airflow per device.
        self.office = office or ((6, 5, 2.8), {}, airflows[2])
        # Blows along the ceiling from within 0.3 m of it: the surface effect K·√2 applies, as
        # on the sizing screen (src/model/JetSurfaceEffect.h).
        self.surface = surface


FAMILIES = [
    Family("square", "Square ceiling diffuser, four-way (DQA 450 x 450)", "DQA",
           {"Mounting": 1, "Quantity": 1, "Rows": 1, "Length": 450, "Width": 450},
           (12, 12, 3.0), (80, 130, 180), jet="compact",
           office=((6, 5, 2.8), {"Quantity": 2, "Length": 300, "Width": 300}, 41.7)),
    Family("swirl", "Round swirl ceiling diffuser (TWR 400)", "TWR",
           {"Mounting": 1, "Quantity": 1, "Rows": 1, "Diam": 400},
           (12, 12, 3.0), (60, 100, 140), size="400", jet="radial",
           office=((6, 5, 2.8), {"Quantity": 2}, 60)),
    Family("grille", "Wall grille, compact jet (GWA 500 x 200)", "GWA",
           {"Mounting": 8, "Quantity": 1, "Rows": 1, "Length": 500, "Width": 200},
           (10, 30, 3.0), (100, 175, 250), jet="compact",
           office=((7, 5, 2.8), {}, 150)),
    # The grille stands halfway between the comfort zone's top and the ceiling: 0.25 m below it here.
    Family("grille-high", "Wall grille under the ceiling (GWA 500 x 200, 0.25 m below it)", "GWA",
           {"Mounting": 8, "Quantity": 1, "Rows": 1, "Length": 500, "Width": 200},
           (10, 30, 2.3), (100, 175, 250), jet="compact", surface=True),
    Family("slot", "Linear slot diffuser (SLD 1500, 2 slots)", "SLD",
           {"Mounting": 1, "Quantity": 1, "Rows": 1, "Length": 1500, "Width": 70, "Slots": 2},
           (16, 16, 3.0), (50, 80, 110), jet="compact",
           office=((6, 5, 2.8), {"Quantity": 2, "Rows": 2}, 50)),
    Family("duct", "Duct diffuser blowing down (DDG 500 x 125)", "DDG",
           {"Mounting": 12, "Quantity": 1, "DuctRowsOrCols": 1, "Length": 500, "Width": 125},
           (12, 12, 3.5), (80, 130, 190), jet="compact",
           office=((6, 5, 3.0), {}, 130)),
    Family("nozzle", "High-level nozzle blowing down (HHJ)", "HHJ",
           {"Mounting": 1, "Quantity": 1, "Rows": 1},
           (12, 12, 12.0), (135, 200, 300), jet="compact", throw_room=(40, 40, 30.0)),
    Family("displacement", "Displacement unit, semicircular (DVS)", "DVS",
           {"Mounting": 6, "Quantity": 1, "Rows": 1},
           (8, 8, 3.0), (75, 110, 150), jet="compact",
           office=((8, 7, 3.2), {"Quantity": 2}, 75)),
]
FAMILY = {f.key: f for f in FAMILIES}

THROW_FAMILIES = ["square", "swirl", "grille", "grille-high", "slot", "duct", "nozzle"]
THROW_VT = (0.5, 0.25, 0.2)
DECAY_FAMILIES = ["square", "swirl", "grille", "grille-high", "slot", "duct", "nozzle"]
DECAY_POINTS = (1, 3, 10, 30)                 # S/h0
SEPARATION_FAMILIES = ["square", "swirl", "slot"]
SEPARATION_DT = (3, 6, 10)                    # K, cold
WARM_NOZZLE_DT = (5, 10, 15, 20)              # K, warm
WARM_CEILING_FAMILIES = ["square", "swirl", "slot"]
WARM_CEILING_DT = (5, 10)
WALL_BAND = 0.05                              # m: a point this close to a side wall runs down it
WARM_DEPTH_SPEED = 0.1                        # m/s: the jet counts as reaching down while this fast
DISPLACEMENT_DT = (2, 4, 6)                   # K, cold
FLOOR_LAYER = 0.5                             # m: the layer in which the floor velocity is read
DRAUGHT_FAMILIES = ["square", "swirl", "grille", "slot", "duct", "displacement"]
DRAUGHT_DT = 10                               # K, summer cold and winter warm
ROOM_TEMP = {"summer": 26.0, "winter": 20.0}
# The ADPI sweep: the square-diffuser office cooled at a constant load, the airflow swept. The
# handbook's selection guide for circular ceiling diffusers at 65 W/m²: maximum ADPI 93 % at
# T50/L = 0.8, above 90 % for T50/L from 0.7 to 1.3.
ADPI_LOAD = 65.0                              # W/m² of floor
# Up to 220 l/s: past about 185 l/s the room's residual velocity, the least velocity of the field,
# reaches 0.35 m/s.
ADPI_AIRFLOWS = (45, 55, 65, 80, 100, 125, 150, 180, 200, 220)   # l/s per diffuser
ADPI_RANGE = (0.7, 1.3)
ADPI_PEAK = 0.8
ADPI_MIN = 0.90
ADPI_VT = 0.25                                # m/s: T50, the throw to 50 fpm
RHO_CP = 1.2 * 1005.0                         # J/(m³K)


def room_document(fam, airflow, season, delta_t, room=None, sel=None):
    """The simulate input of one room: one device of the family, temperatures of the season.

    delta_t is jet minus room temperature (negative: cold supply)."""
    width, depth, height = room or fam.room
    room_temp = ROOM_TEMP[season]
    jet_temp = room_temp + delta_t
    r = {"Name": "Validation",
         "Width": width, "Depth": depth, "Height": height, "ComfortHeight": 1.8,
         "ComfortDistanceLeft": 0.5, "ComfortDistanceRight": 0.5,
         "ComfortDistanceFront": 0.5, "ComfortDistanceBack": 0.5,
         "RoomSupplyAirflow": airflow * (sel or fam.sel).get("Quantity", 1), "MaxNoiseRate": 100}
    if season == "summer":
        r.update({"RoomSummerTemp": room_temp, "JetSummerTemp": jet_temp})
    else:
        r.update({"RoomWinterTemp": room_temp, "JetWinterTemp": jet_temp})
    doc = {"room": r, "range": fam.range, "selSetting": dict(sel or fam.sel),
           "simSetting": {"UnitAirflow": airflow, "RoomTemp": room_temp, "JetTemp": jet_temp}}
    if fam.size:
        doc["size"] = fam.size
    return doc


# ---------------------------------------------------------------------------------------------
# Running the program
# ---------------------------------------------------------------------------------------------

class Run:
    def __init__(self, name, doc, season):
        self.name = name
        self.doc = doc
        self.season = season
        self.result = None        # the JSON document printed by simulate
        self.error = None         # why the run failed
        self.comfort = False      # also the comfort field of the occupied zone


def run_simulate(cli, run, workdir, env):
    path = os.path.join(workdir, re.sub(r"[^A-Za-z0-9_.+-]", "_", run.name) + ".json")
    with open(path, "w") as f:
        json.dump(run.doc, f, indent=1)
    try:
        p = subprocess.run([cli, "simulate", path, "--season", run.season, "--profile", "velocity"]
                           + (["--comfort"] if run.comfort else []),
                           capture_output=True, text=True, timeout=RUN_TIMEOUT, env=env)
    except subprocess.TimeoutExpired:
        run.error = "no answer within %d s" % RUN_TIMEOUT
        return run
    except OSError as e:
        run.error = "cannot start %s: %s" % (cli, e)
        return run
    if p.returncode != 0:
        run.error = "exit code %d: %s" % (p.returncode, (p.stderr or p.stdout).strip()[:300])
        return run
    try:
        run.result = json.loads(p.stdout)
    except ValueError as e:
        run.error = "output is not JSON (%s)" % e
        return run
    run.error = output_fault(run.result)
    if run.error:
        run.result = None
    return run


def output_fault(result):
    """What the comparisons need of a simulate document and it lacks, or None."""
    if not isinstance(result, dict) or not isinstance(result.get("zones"), list) or not result["zones"]:
        return "the output has no jets"
    for zone in result["zones"]:
        if not isinstance(zone, dict):
            return "the output has a zone that is not an object"
        for name in ("u0", "h0"):
            if not isinstance(zone.get(name), (int, float)) or not zone[name] > 0:
                return "a primary zone has no positive %s" % name
        if not isinstance(zone.get("centerLine"), list) or not isinstance(zone.get("secondary", []), list):
            return "a primary zone has no centre line"
    if not isinstance(result.get("devices", []), list) or not isinstance(result.get("occupant", {}), dict):
        return "the output's devices or occupant are malformed"
    return None


def run_all(cli, runs, jobs, keep_dir):
    """Runs every simulation; returns the wall time. Rooms of failed runs stay in keep_dir."""
    start = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="brisavent-validation-") as tmp:
        # A settings and data folder of its own, so that nobody's preferences change the results.
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                   XDG_DATA_HOME=os.path.join(tmp, "data"), BRISAVENT_DATA_DIR=os.path.join(tmp, "data"),
                   QT_QPA_PLATFORM="offscreen", LC_ALL="C")
        workdir = os.path.join(tmp, "rooms")
        os.makedirs(workdir)
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
            list(pool.map(lambda r: run_simulate(cli, r, workdir, env), runs))
    failed = [r for r in runs if r.error]
    for r in failed:
        text = json.dumps(r.doc, indent=1)
        if keep_dir:
            os.makedirs(keep_dir, exist_ok=True)
            path = os.path.join(keep_dir, "failed-" + re.sub(r"[^A-Za-z0-9_.+-]", "_", r.name) + ".json")
            with open(path, "w") as f:
                f.write(text)
            print("run %s failed: %s (room: %s)" % (r.name, r.error, path), file=sys.stderr)
        else:
            print("run %s failed: %s\nroom: %s" % (r.name, r.error, text), file=sys.stderr)
    return time.monotonic() - start


# ---------------------------------------------------------------------------------------------
# Reading the simulate output
# ---------------------------------------------------------------------------------------------

def outlet(run, delta_t):
    """The first primary zone of a run, its u0 and h0, and the outlet Archimedes number
    g·h0·|ΔT|/(u0²·T) from the run's temperatures."""
    zone = primary(run.result)
    u0, h0 = zone["u0"], zone["h0"]
    return zone, u0, h0, G * h0 * abs(delta_t) / (u0 * u0 * (ROOM_TEMP[run.season] + 273.15))


def primary(result, index=0):
    zones = result.get("zones") or []
    return zones[index] if index < len(zones) else None


def zone_tree(zone):
    """The zone and its secondary zones."""
    return [zone] + [z for z in zone.get("secondary") or [] if isinstance(z, dict)]


def centre(zone):
    return [p for p in zone.get("centerLine") or []
            if isinstance(p, dict) and all(isinstance(p.get(k), (int, float)) for k in ("S", "u", "X", "Y"))]


def speed_at(zone, s):
    """The fastest centre-line velocity at path length s over the zone and its secondary zones
    (the branch that carries the jet on), by linear interpolation; None beyond the trace."""
    best = None
    for z in zone_tree(zone):
        pts = centre(z)
        for a, b in zip(pts, pts[1:]):
            lo, hi = a["S"], b["S"]
            if lo <= s <= hi and hi > lo:
                u = a["u"] + (b["u"] - a["u"]) * (s - lo) / (hi - lo)
                best = u if best is None else max(best, u)
    return best


def throw_of(zone, vt):
    """The path length at which the jet's centre-line velocity has fallen to vt for good: the
    largest S of any branch where u crosses vt downwards. None when it never gets there; a
    negative value -S when the trace ends (at the room's surfaces) still faster than vt."""
    crossing, reach = None, 0.0
    for z in zone_tree(zone):
        pts = centre(z)
        for a, b in zip(pts, pts[1:]):
            if a["u"] >= vt > b["u"]:
                s = a["S"] + (b["S"] - a["S"]) * (a["u"] - vt) / (a["u"] - b["u"])
                crossing = s if crossing is None else max(crossing, s)
        for p in pts:
            if p["u"] >= vt:
                reach = max(reach, p["S"])
    if crossing is None or reach > crossing + 0.05:
        return -reach if reach > 0 else None
    return crossing


def separation_of(zone):
    """Path length and point where a wall jet of the primary zone leaves the ceiling."""
    pts = centre(zone)
    for a, b in zip(pts, pts[1:]):
        if a.get("JetType", "").endswith("Wall") and b.get("JetType", "").endswith("Free"):
            return b["S"], b
    return None, None


def lowest_fast_points(result, speed):
    """The lowest heights where a jet of the section still runs at speed or faster: along the side
    walls (within WALL_BAND of them) and elsewhere (where jets meet or leave the ceiling). None
    where no jet runs that fast."""
    width = (result.get("projection") or {}).get("Width")
    low = {"wall": None, "room": None}
    for zone in result.get("zones") or []:
        for z in zone_tree(zone):
            for p in centre(z):
                if p["u"] < speed:
                    continue
                at_wall = isinstance(width, (int, float)) and min(p["X"], width - p["X"]) <= WALL_BAND
                where = "wall" if at_wall else "room"
                low[where] = p["Y"] if low[where] is None else min(low[where], p["Y"])
    return low


def floor_speed_at(result, distance):
    """The fastest centre-line velocity of the jets within FLOOR_LAYER of the floor at a horizontal
    distance from the unit (its wall)."""
    devices = [d for d in result.get("devices") or []
               if isinstance(d, dict) and d.get("Kind") == 1 and isinstance(d.get("X"), (int, float))]
    if not devices:
        return None
    x_dev = devices[0]["X"]
    best = None
    for zone in result.get("zones") or []:
        for z in zone_tree(zone):
            pts = [p for p in centre(z) if p["Y"] <= FLOOR_LAYER]
            for a, b in zip(pts, pts[1:]):
                da, db = abs(a["X"] - x_dev), abs(b["X"] - x_dev)
                if min(da, db) <= distance <= max(da, db) and da != db:
                    u = a["u"] + (b["u"] - a["u"]) * (distance - da) / (db - da)
                    best = u if best is None else max(best, u)
    return best


# ---------------------------------------------------------------------------------------------
# Reference relations
# ---------------------------------------------------------------------------------------------

def catalogue():
    path = os.path.join(ROOT, "data", "catalogue", "indirect.json")
    products = os.path.join(ROOT, "data", "catalogue", "products.json")
    with open(path) as f:
        data = {r["ID"]: r for r in json.load(f)["indirectData"]}
    with open(products) as f:
        out = {}
        for p in json.load(f)["products"]:
            if p["GrillKind"] == 1 and p["IndirectData_OBJ_REF"] in data:
                out.setdefault(p["Range"], data[p["IndirectData_OBJ_REF"]])
    return out


def catalogue_throw(k, q_ls, ak, vt):
    """Throw of the catalogue: X = K q / (Vt sqrt(Ak)), q in m3/s."""
    return k * (q_ls / 1000.0) / (vt * math.sqrt(ak))


def decay_law(k, h0, s):
    """Centre-line velocity ratio with the core zone: u/u0 = min(1, K h0 / S)."""
    return min(1.0, k * h0 / s) if s > 0 else 1.0


def catalogue_k(cat, fam):
    """The throw coefficient the sizing screen uses for the family: the catalogue's K, times √2
    for a jet along the ceiling."""
    k = cat[fam.range]["K"]
    return k * math.sqrt(2) if fam.surface else k


def k_temperature(k):
    return k * math.sqrt((1 + PRANDTL) / 2)


def separation_law(jet, k, h0, ar0):
    """Distance at which a cold ceiling jet leaves the ceiling (Grimitlin / Shepelev form)."""
    a = abs(ar0) * k_temperature(k)
    if a <= 0:
        return None
    if jet == "linear":
        return h0 * 0.4 * k ** 0.75 / a ** (2.0 / 3.0)
    return h0 * (0.45 if jet == "radial" else 0.55) * k / math.sqrt(a)


def fountain_height(h0, ar0):
    """First rise of a round jet against its buoyancy: z_m = 1.85 M^(3/4) F^(-1/2) = 1.85 h0 / sqrt(Ar0)."""
    return 1.85 * h0 / math.sqrt(abs(ar0)) if ar0 else None


def iso7730_dr(v, t):
    """Draught rate (%) of ISO 7730:2005 at Tu = 40 %: v below 0.05 m/s is taken as 0.05, at most 100."""
    v = max(v, 0.05)
    dr = (34.0 - t) * (v - 0.05) ** 0.62 * (0.37 * v * TU + 3.14)
    return min(max(dr, 0.0), 100.0)


def self_test():
    """Hand-worked values of the reference relations and of the readings taken from a centre line;
    returns what disagrees."""
    faults = []

    def expect(what, got, want, tol):
        if got is None or abs(got - want) > tol:
            faults.append("%s: %s, expected %s" % (what, got, want))

    # ISO 7730:2005 at Tu = 40 %: 12 x 0.25^0.62 x (0.37 x 0.3 x 40 + 3.14) at 0.3 m/s and 22 degC;
    # 0.6 m/s at 20 degC exceeds 100 %; still air.
    expect("DR(0.3 m/s, 22 degC)", iso7730_dr(0.3, 22), 38.51, 0.01)
    expect("DR(0.6 m/s, 20 degC)", iso7730_dr(0.6, 20), 100.0, 1e-9)
    expect("DR(0.04 m/s, 20 degC)", iso7730_dr(0.04, 20), 0.0, 1e-9)
    # 175 l/s through Ak = 0.0605 m2 with K = 5 to 0.25 m/s: 0.875 / (0.25 x 0.24597) m.
    expect("catalogue throw", catalogue_throw(5.0, 175.0, 0.0605, 0.25), 14.229, 0.001)
    expect("decay in the core zone", decay_law(5.0, 0.2, 0.1), 1.0, 1e-12)
    expect("decay in the main zone", decay_law(5.0, 0.2, 4.0), 0.25, 1e-12)
    expect("fountain height", fountain_height(0.2, 0.01), 3.7, 1e-9)
    # K_T = 1.2 x sqrt(0.855) = 1.10959; 0.55 x 1.2 x 0.2 / sqrt(0.01 x 1.10959).
    expect("compact separation", separation_law("compact", 1.2, 0.2, 0.01), 1.2531, 0.0005)
    # A wall jet u = 2/S that leaves the ceiling at S = 1.5 and runs on down a wall from S = 3.
    line = [{"S": s / 10.0, "u": 20.0 / s, "X": s / 10.0, "Y": 3.0,
             "JetType": "CompactWall" if s < 15 else "CompactFree"} for s in range(1, 31)]
    wall = [{"S": s / 10.0, "u": 20.0 / s, "X": 3.0, "Y": 3.0 - (s - 30) / 10.0,
             "JetType": "CompactWall"} for s in range(30, 61)]
    zone = {"centerLine": line, "secondary": [{"centerLine": wall}]}
    expect("throw to 0.5 m/s", throw_of(zone, 0.5), 4.0, 1e-9)
    expect("throw beyond the trace", throw_of(zone, 0.2), -6.0, 1e-9)
    expect("separation", separation_of(zone)[0], 1.5, 1e-9)
    expect("speed on the wall", speed_at(zone, 5.0), 0.4, 1e-9)
    return faults


# ---------------------------------------------------------------------------------------------
# Formatting
# ---------------------------------------------------------------------------------------------

def sig(x, digits=3, zero=1e-6):
    """A number with `digits` significant digits, never in exponent form; below `zero` it is 0."""
    if x is None:
        return "–"
    if not math.isfinite(x):
        return str(x)
    x = float("%.*g" % (digits, x))
    if abs(x) < zero:
        return "0"
    decimals = max(0, digits - 1 - int(math.floor(math.log10(abs(x)))))
    return "%.*f" % (decimals, x)


def fixed(x, decimals):
    """A number with a fixed count of decimals (no minus sign on a zero)."""
    if x is None:
        return "–"
    text = "%.*f" % (decimals, x)
    return text[1:] if text.startswith("-") and float(text) == 0 else text


def ratio_text(r):
    return "–" if r is None else "%.2f" % r


def verdict(ok):
    return "–" if ok is None else ("pass" if ok else "FAIL")


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    for r in rows:
        lines.append("| " + " | ".join(str(c) for c in r) + " |")
    return "\n".join(lines)


class Outcome:
    """What one comparison produced: its table and its pass/fail count, and points for the plot."""

    def __init__(self, name, title):
        self.name = name
        self.title = title
        self.header = []
        self.rows = []
        self.passed = 0
        self.checked = 0
        self.failed_runs = 0
        self.plot = []

    def count(self, ok):
        if ok is not None:
            self.checked += 1
            self.passed += bool(ok)
        return verdict(ok)

    def failed(self, *runs):
        """A failed row for the first of the runs that failed; False when none did."""
        for run in runs:
            if run.error:
                self.rows.append(["run failed: %s" % run.name] + ["–"] * (len(self.header) - 2) + ["FAIL"])
                self.count(False)
                return True
        return False

    def markdown(self):
        return table(self.header, self.rows) if self.rows else "(no rows)"


# ---------------------------------------------------------------------------------------------
# The comparisons
# ---------------------------------------------------------------------------------------------

class Plan:
    """Every run the comparisons need, made once."""

    def __init__(self):
        self.runs = {}

    def add(self, key, fam, airflow, season, delta_t, room=None, sel=None):
        if key not in self.runs:
            self.runs[key] = Run(key, room_document(fam, airflow, season, delta_t, room, sel), season)
        return self.runs[key]


def office(fam):
    room, changes, airflow = fam.office
    sel = dict(fam.sel)
    sel.update(changes)
    return room, sel, airflow


def plan_runs():
    plan = Plan()
    for key in set(THROW_FAMILIES + DECAY_FAMILIES):
        fam = FAMILY[key]
        for q in fam.airflows:
            plan.add(("iso", key, q), fam, q, "summer", 0.0, fam.throw_room)
    for key in SEPARATION_FAMILIES:
        fam = FAMILY[key]
        for q in (fam.airflows[0], fam.airflows[2]):
            for dt in SEPARATION_DT:
                plan.add(("cold", key, q, dt), fam, q, "summer", -dt)
    fam = FAMILY["nozzle"]
    for q in (fam.airflows[0], fam.airflows[1]):
        for dt in WARM_NOZZLE_DT:
            plan.add(("warm", "nozzle", q, dt), fam, q, "winter", dt)
    for key in WARM_CEILING_FAMILIES:
        fam = FAMILY[key]
        room, sel, q = office(fam)
        for dt in WARM_CEILING_DT:
            plan.add(("office", key, "winter", dt), fam, q, "winter", dt, room, sel)
            plan.add(("office", key, "summer", dt), fam, q, "summer", -dt, room, sel)
    fam = FAMILY["displacement"]
    for q in fam.airflows:
        for dt in DISPLACEMENT_DT:
            plan.add(("cold", "displacement", q, dt), fam, q, "summer", -dt)
    for key in DRAUGHT_FAMILIES:
        fam = FAMILY[key]
        room, sel, q = office(fam)
        plan.add(("office", key, "summer", DRAUGHT_DT), fam, q, "summer", -DRAUGHT_DT, room, sel)
        plan.add(("office", key, "winter", DRAUGHT_DT), fam, q, "winter", DRAUGHT_DT, room, sel)
    fam = FAMILY["square"]
    room, sel, _ = office(fam)
    for q in ADPI_AIRFLOWS:
        plan.add(("adpi", "square", q), fam, q, "summer", -adpi_delta_t(room, sel, q), room, sel).comfort = True
    for key, r in plan.runs.items():
        r.key = key
        r.name = "-".join("%g" % p if isinstance(p, float) else str(p) for p in key)
    return plan


def compare_throw(plan, cat):
    out = Outcome("throw", "Throw against the catalogue relation X = K·Q/(Vt·√Ak)")
    out.header = ["Family", "Q l/s", "u0 m/s", "Ak m²", "K", "K1 program", "Vt m/s", "X ref m",
                  "X program m", "ratio", "tolerance", "result"]
    for key in THROW_FAMILIES:
        fam = FAMILY[key]
        k = catalogue_k(cat, fam)
        for q in fam.airflows:
            run = plan.runs[("iso", key, q)]
            if out.failed(run):
                continue
            zone = primary(run.result)
            u0 = zone["u0"] if zone else None
            k1 = zone.get("K1") if zone else None
            ak = (q / 1000.0) / u0 if u0 else None
            for vt in THROW_VT:
                ref = catalogue_throw(k, q, ak, vt) if ak else None
                x = throw_of(zone, vt) if zone else None
                if x is None or ref is None:
                    shown, ratio, ok = "–", None, False
                elif x < 0:
                    shown, ratio, ok = "> %s (room)" % sig(-x), None, None
                else:
                    shown, ratio = sig(x), x / ref
                    ok = abs(ratio - 1) <= TOL_THROW
                    out.plot.append((key, ref, x))
                out.rows.append([fam.short, sig(q), sig(u0), sig(ak), sig(k), sig(k1), sig(vt),
                                 sig(ref), shown, ratio_text(ratio), "±%d %%" % (TOL_THROW * 100),
                                 out.count(ok)])
    return out


def compare_decay(plan, cat):
    out = Outcome("decay", "Centre-line decay against u/u0 = min(1, K·h0/S)")
    out.header = ["Family", "K", "h0 m", "S/h0", "S m", "u/u0 ref", "u/u0 program", "ratio",
                  "tolerance", "result"]
    for key in DECAY_FAMILIES:
        fam = FAMILY[key]
        k = catalogue_k(cat, fam)
        run = plan.runs[("iso", key, fam.airflows[1])]
        if out.failed(run):
            continue
        zone = primary(run.result)
        u0, h0 = zone["u0"], zone["h0"]
        curve = []
        for z in zone_tree(zone):
            curve += [(p["S"] / h0, p["u"] / u0) for p in centre(z) if h0 > 0 and u0 > 0]
        out.plot.append((key, k, sorted(curve)))
        for n in DECAY_POINTS:
            s = n * h0
            ref = decay_law(k, h0, s)
            u = speed_at(zone, s)
            ratio = (u / u0) / ref if u is not None else None
            ok = None if u is None else abs(ratio - 1) <= TOL_DECAY
            out.rows.append([fam.short, sig(k), sig(h0), sig(n), sig(s), sig(ref),
                             sig(u / u0) if u is not None else "beyond the trace", ratio_text(ratio),
                             "±%d %%" % (TOL_DECAY * 100), out.count(ok)])
    return out


def compare_separation(plan, cat):
    out = Outcome("separation", "Separation of cold ceiling jets against the Archimedes-number relation")
    out.header = ["Family", "Q l/s", "ΔT K", "u0 m/s", "h0 m", "Ar0", "x ref m", "x program m",
                  "ratio", "tolerance", "result"]
    for key in SEPARATION_FAMILIES:
        fam = FAMILY[key]
        k = catalogue_k(cat, fam)
        for q in (fam.airflows[0], fam.airflows[2]):
            for dt in SEPARATION_DT:
                run = plan.runs[("cold", key, q, dt)]
                if out.failed(run):
                    continue
                zone, u0, h0, ar0 = outlet(run, dt)
                ref = separation_law(fam.jet, k, h0, ar0)
                s, _ = separation_of(zone)
                ratio = s / ref if s is not None and ref else None
                ok = False if s is None else abs(ratio - 1) <= TOL_SEPARATION
                if s is not None:
                    out.plot.append((key, q, dt, ref, s))
                out.rows.append([fam.short, sig(q), sig(dt), sig(u0), sig(h0), sig(ar0, 2),
                                 sig(ref), sig(s) if s is not None else "stays attached",
                                 ratio_text(ratio), "±%d %%" % (TOL_SEPARATION * 100), out.count(ok)])
    return out


def compare_warm(plan):
    out = Outcome("warm", "Warm jets blowing down against the fountain height z = 1.85·h0/√Ar0")
    out.header = ["Family", "Q l/s", "ΔT K", "u0 m/s", "h0 m", "Ar0", "z ref m", "z program m",
                  "ratio", "tolerance", "result"]
    fam = FAMILY["nozzle"]
    height = fam.room[2]
    for q in (fam.airflows[0], fam.airflows[1]):
        for dt in WARM_NOZZLE_DT:
            run = plan.runs[("warm", "nozzle", q, dt)]
            if out.failed(run):
                continue
            zone, u0, h0, ar0 = outlet(run, dt)
            ref = fountain_height(h0, ar0)
            # How far down the jet runs before its buoyancy stops it (the trace ends there).
            pts = [p for p in centre(zone) if p["u"] > 0.0101]
            z = (height - min(p["Y"] for p in pts)) if pts else None
            floor = z is not None and z >= height - 0.05
            ratio = z / ref if z is not None and ref and not floor else None
            ok = None if floor else (z is not None and abs(ratio - 1) <= TOL_WARM)
            if z is not None and not floor:
                out.plot.append((q, dt, ar0, ref, z))
            out.rows.append([fam.short, sig(q), sig(dt), sig(u0), sig(h0), sig(ar0, 2),
                             sig(ref), ("reaches the floor" if floor else sig(z)), ratio_text(ratio),
                             "±%d %%" % (TOL_WARM * 100), out.count(ok)])
    return out


def compare_warm_ceiling(plan):
    out = Outcome("warm-ceiling", "Warm and cold ceiling jets: how far down they run")
    out.header = ["Family", "Q l/s", "ΔT ± K", "where", "depth warm m", "depth cold m", "warm/cold",
                  "criterion", "result"]
    for key in WARM_CEILING_FAMILIES:
        fam = FAMILY[key]
        room, sel, q = office(fam)
        height = room[2]
        for dt in WARM_CEILING_DT:
            warm, cold = plan.runs[("office", key, "winter", dt)], plan.runs[("office", key, "summer", dt)]
            if out.failed(warm, cold):
                continue
            lw = lowest_fast_points(warm.result, WARM_DEPTH_SPEED)
            lc = lowest_fast_points(cold.result, WARM_DEPTH_SPEED)
            for where, label in (("wall", "side walls"), ("room", "away from walls")):
                dw = height - lw[where] if lw[where] is not None else 0.0
                dc = height - lc[where] if lc[where] is not None else 0.0
                ratio = dw / dc if dc > 0 else None
                ok = dw <= dc + 0.02
                out.plot.append((key, dt, where, dw, dc))
                out.rows.append([fam.short, sig(q), sig(dt), label, sig(dw), sig(dc),
                                 ratio_text(ratio), "warm ≤ cold", out.count(ok)])
    return out


def compare_displacement(plan):
    out = Outcome("displacement", "Displacement unit: floor velocity at 1 and 2 m")
    out.header = ["Q l/s", "ΔT K", "u0 m/s", "face", "u(1 m) m/s", "u(2 m) m/s", "u(2)/u(1)", "decay",
                  "K_Dr(2 m) 1/m", "rises with ΔT and Q", "result"]
    fam = FAMILY["displacement"]
    grid = {}
    for q in fam.airflows:
        for dt in DISPLACEMENT_DT:
            run = plan.runs[("cold", "displacement", q, dt)]
            if not run.error:
                zone = primary(run.result)
                grid[(q, dt)] = (zone["u0"] if zone else None, floor_speed_at(run.result, 1.0),
                                 floor_speed_at(run.result, 2.0))
    for q in fam.airflows:
        for dt in DISPLACEMENT_DT:
            run = plan.runs[("cold", "displacement", q, dt)]
            if out.failed(run):
                continue
            u0, u1, u2 = grid[(q, dt)]
            face_ok = u0 is not None and DISPLACEMENT_FACE[0] <= u0 <= DISPLACEMENT_FACE[1]
            r = u2 / u1 if u1 and u2 is not None else None
            decay_ok = r is not None and DISPLACEMENT_DECAY[0] <= r <= DISPLACEMENT_DECAY[1]
            kdr = u2 * 2.0 / (q / 1000.0) if u2 is not None else None
            # Against the next colder supply and the next larger airflow of the sweep.
            mono = u2 is not None
            i, j = DISPLACEMENT_DT.index(dt), fam.airflows.index(q)
            for other in ([(q, DISPLACEMENT_DT[i + 1])] if i + 1 < len(DISPLACEMENT_DT) else []) + \
                         ([(fam.airflows[j + 1], dt)] if j + 1 < len(fam.airflows) else []):
                o = grid.get(other)
                if mono and (o is None or o[2] is None or o[2] < u2 * (1 - MONOTONE_SLACK)):
                    mono = False
            out.plot.append((q, dt, u1, u2))
            out.rows.append([sig(q), sig(dt), sig(u0), out.count(face_ok), sig(u1), sig(u2), ratio_text(r),
                             out.count(decay_ok), sig(kdr), out.count(mono),
                             "pass" if face_ok and decay_ok and mono else "FAIL"])
    return out


def compare_draught(plan):
    out = Outcome("draught", "Draught rate at the occupant against ISO 7730:2005")
    out.header = ["Room", "point", "v m/s", "t °C", "DR program %", "DR ISO 7730 %", "difference",
                  "tolerance", "result"]
    every_point = []
    for run in plan.runs.values():
        if run.error:
            continue
        for p in [p for p in (run.result.get("occupant") or {}).get("points") or [] if isinstance(p, dict)]:
            v, t, dr = p.get("Velocity"), p.get("Temperature"), p.get("DraughtRate")
            if all(isinstance(x, (int, float)) for x in (v, t, dr)):
                every_point.append((run, p, v, t, dr, iso7730_dr(v, t)))
    shown = [("office", k, s, DRAUGHT_DT) for k in DRAUGHT_FAMILIES for s in ("summer", "winter")]
    for key in shown:
        run = plan.runs[key]
        if out.failed(run):
            continue
        for r, p, v, t, dr, ref in every_point:
            if r is not run:
                continue
            ok = abs(dr - ref) <= TOL_DR
            out.rows.append(["%s, %s" % (FAMILY[key[1]].short, key[2]), p.get("Index"),
                             fixed(v, 3), fixed(t, 1), fixed(dr, 1), fixed(ref, 1), fixed(dr - ref, 1),
                             "±%g" % TOL_DR,
                             out.count(ok)])
    others = [(dr, ref) for r, p, v, t, dr, ref in every_point if r.key not in shown]
    agree = sum(1 for dr, ref in others if abs(dr - ref) <= TOL_DR)
    out.extra = "Over the occupant points of all other runs of this report: %d of %d within ±%g." % (
        agree, len(others), TOL_DR)
    out.plot = [(v, dr, ref) for r, p, v, t, dr, ref in every_point]
    return out


def adpi_delta_t(room, sel, q):
    """The supply temperature difference (K, to 0.5 K) that carries ADPI_LOAD away with q l/s per
    diffuser."""
    area = room[0] * room[1]
    flow = sel.get("Quantity", 1) * q / 1000.0
    return round(2 * ADPI_LOAD * area / (RHO_CP * flow)) / 2


def characteristic_length(result):
    """The ASHRAE characteristic length of ceiling diffusers along the section: the distance from
    a diffuser to the nearest wall or halfway to the next diffuser, the least over the diffusers."""
    width = (result.get("projection") or {}).get("Width")
    xs = sorted(d["X"] for d in result.get("devices") or []
                if isinstance(d, dict) and d.get("Kind") == 1 and isinstance(d.get("X"), (int, float)))
    if not xs or not isinstance(width, (int, float)):
        return None
    lengths = [min(x, width - x) for x in xs] + [(b - a) / 2 for a, b in zip(xs, xs[1:])]
    return min(lengths)


def compare_adpi(plan):
    out = Outcome("adpi", "ADPI of a ceiling-diffuser office against the ASHRAE selection guide")
    out.header = ["Q l/s", "ΔT K", "T50 m", "L m", "T50/L", "residual m/s", "v ≥ 0.35 m/s %", "ADPI program %",
                  "handbook", "result"]
    rows = []
    for q in ADPI_AIRFLOWS:
        run = plan.runs[("adpi", "square", q)]
        if out.failed(run):
            continue
        comfort = run.result.get("comfort") or {}
        adpi = (comfort.get("figures") or {}).get("adpi")
        t50 = throw_of(primary(run.result), ADPI_VT)
        length = characteristic_length(run.result)
        # The share of the occupied zone's points at 0.35 m/s or more, which the ADPI leaves out
        # whatever their temperature.
        speeds = [v for level in comfort.get("points") or [] if isinstance(level, dict)
                  for v in level.get("velocity") or [] if isinstance(v, (int, float))]
        residual = (run.result.get("residual") or {}).get("average")
        if not isinstance(adpi, (int, float)) or t50 is None or not length or not speeds \
                or not isinstance(residual, (int, float)):
            out.rows.append(["%g" % q] + ["–"] * 8 + [out.count(False)])
            continue
        fast = sum(1 for v in speeds if v >= 0.35) / len(speeds)
        rows.append((q, -run.doc["simSetting"]["JetTemp"] + run.doc["simSetting"]["RoomTemp"], abs(t50), length,
                     residual, fast, abs(t50) / length, adpi))
    for q, dt, t50, length, residual, fast, ratio, adpi in rows:
        if ADPI_RANGE[0] <= ratio <= ADPI_RANGE[1]:
            expect = "≥ %d %%" % round(ADPI_MIN * 100)
            ok = adpi >= ADPI_MIN
        else:
            # Outside the range the handbook's ADPI falls below the limit it keeps within it.
            expect = "< %d %%" % round(ADPI_MIN * 100)
            ok = adpi < ADPI_MIN
        out.rows.append(["%g" % q, fixed(dt, 1), fixed(t50, 2), fixed(length, 2), fixed(ratio, 2),
                         fixed(residual, 2), fixed(fast * 100, 1), fixed(adpi * 100, 1), expect, out.count(ok)])
    out.plot = [(ratio, adpi) for *_, ratio, adpi in rows]
    return out


# ---------------------------------------------------------------------------------------------
# Plots
# ---------------------------------------------------------------------------------------------

def make_plots(outcomes, folder):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("python3-matplotlib is not installed: no plots", file=sys.stderr)
        return []
    os.makedirs(folder, exist_ok=True)
    made = []

    def save(fig, name):
        path = os.path.join(folder, name)
        fig.tight_layout()
        fig.savefig(path, dpi=90, metadata={"Software": None})
        plt.close(fig)
        made.append(path)

    o = outcomes["throw"]
    if o.plot:
        fig, ax = plt.subplots(figsize=(6, 5))
        for key in THROW_FAMILIES:
            pts = [(r, x) for k, r, x in o.plot if k == key]
            if pts:
                ax.plot([p[0] for p in pts], [p[1] for p in pts], "o", label=key)
        top = max(max(r, x) for _, r, x in o.plot) * 1.1
        ax.plot([0, top], [0, top], "k-", lw=1, label="X program = X ref")
        ax.fill_between([0, top], [0, top * (1 - TOL_THROW)], [0, top * (1 + TOL_THROW)], color="0.9")
        ax.set_xlabel("catalogue throw K·Q/(Vt·√Ak) (m)")
        ax.set_ylabel("program throw (m)")
        ax.legend(fontsize=8)
        save(fig, "throw.png")
    o = outcomes["decay"]
    if o.plot:
        fig, ax = plt.subplots(figsize=(7, 5))
        for key, k, curve in o.plot:
            curve = [c for c in curve if c[0] > 0 and c[1] > 0]
            if curve:
                line, = ax.plot([c[0] for c in curve], [c[1] for c in curve], ".", ms=2, label=key)
                xs = [10 ** (i / 20.0) for i in range(-20, 61)]
                ax.plot(xs, [decay_law(k, 1.0, x) for x in xs], "-", lw=1, color=line.get_color())
        ax.set_xscale("log")
        ax.set_yscale("log")
        ax.set_xlabel("S/h0")
        ax.set_ylabel("u/u0")
        ax.set_title("dots: program; lines: min(1, K·h0/S)")
        ax.legend(fontsize=8)
        save(fig, "decay.png")
    o = outcomes["separation"]
    if o.plot:
        fig, ax = plt.subplots(figsize=(6, 5))
        for key in SEPARATION_FAMILIES:
            pts = [(ref, s) for k, q, dt, ref, s in o.plot if k == key]
            if pts:
                ax.plot([p[0] for p in pts], [p[1] for p in pts], "o", label=key)
        top = max(max(ref, s) for *_, ref, s in o.plot) * 1.1
        ax.plot([0, top], [0, top], "k-", lw=1)
        ax.fill_between([0, top], [0, top * (1 - TOL_SEPARATION)], [0, top * (1 + TOL_SEPARATION)],
                        color="0.9")
        ax.set_xlabel("Archimedes-number relation (m)")
        ax.set_ylabel("program separation distance (m)")
        ax.legend(fontsize=8)
        save(fig, "separation.png")
    o = outcomes["warm"]
    if o.plot:
        fig, ax = plt.subplots(figsize=(6, 5))
        for q in sorted({p[0] for p in o.plot}):
            pts = sorted((ar, z, ref) for qq, dt, ar, ref, z in o.plot if qq == q)
            ax.plot([p[0] for p in pts], [p[1] for p in pts], "o", label="program, %g l/s" % q)
        refs = sorted((ar, ref) for _, _, ar, ref, _ in o.plot)
        ax.plot([r[0] for r in refs], [r[1] for r in refs], "k-", lw=1, label="1.85·h0/√Ar0")
        ax.set_xscale("log")
        ax.set_xlabel("Ar0")
        ax.set_ylabel("depth reached below the outlet (m)")
        ax.legend(fontsize=8)
        save(fig, "warm.png")
    o = outcomes["displacement"]
    if o.plot:
        fig, ax = plt.subplots(figsize=(6, 5))
        for i, q in enumerate(FAMILY["displacement"].airflows):
            pts = sorted((dt, u1, u2) for qq, dt, u1, u2 in o.plot if qq == q)
            colour = "C%d" % i
            ax.plot([p[0] for p in pts], [p[1] if p[1] is not None else float("nan") for p in pts], "o-",
                    color=colour, label="1 m, %g l/s" % q)
            ax.plot([p[0] for p in pts], [p[2] if p[2] is not None else float("nan") for p in pts], "s--",
                    color=colour, label="2 m, %g l/s" % q)
        ax.set_xlabel("ΔT room − supply (K)")
        ax.set_ylabel("floor velocity (m/s)")
        ax.legend(fontsize=8)
        save(fig, "displacement.png")
    o = outcomes["draught"]
    if o.plot:
        fig, ax = plt.subplots(figsize=(6, 5))
        ax.plot([p[2] for p in o.plot], [p[1] for p in o.plot], "o", ms=3)
        ax.plot([0, 100], [0, 100], "k-", lw=1)
        ax.set_xlabel("DR, ISO 7730 formula (%)")
        ax.set_ylabel("DR, program (%)")
        save(fig, "draught.png")
    o = outcomes.get("adpi")
    if o and o.plot:
        fig, ax = plt.subplots(figsize=(6, 4.5))
        pts = sorted(o.plot)
        ax.axvspan(ADPI_RANGE[0], ADPI_RANGE[1], color="0.88", label="handbook: ADPI > 90 %% for T50/L %g–%g"
                   % ADPI_RANGE)
        ax.axvline(ADPI_PEAK, color="0.5", ls="--", lw=1, label="handbook: maximum ADPI at T50/L = %g" % ADPI_PEAK)
        ax.axhline(ADPI_MIN * 100, color="0.5", ls=":", lw=1)
        ax.plot([p[0] for p in pts], [p[1] * 100 for p in pts], "o-", label="program, %g W/m²" % ADPI_LOAD)
        ax.set_xlabel("T50/L")
        ax.set_ylabel("ADPI (%)")
        ax.set_ylim(0, 105)
        ax.legend(fontsize=8, loc="lower left")
        save(fig, "adpi.png")
    return made


# ---------------------------------------------------------------------------------------------
# Tables in the report
# ---------------------------------------------------------------------------------------------

MARK = re.compile(r"(<!-- table:([a-z-]+) -->\n)(.*?)(<!-- /table -->)", re.S)


def summary_table(outcomes, runs):
    rows = []
    for o in outcomes.values():
        rows.append([o.title, "%d of %d" % (o.passed, o.checked)])
    failed = [r for r in runs if r.error]
    text = table(["Comparison", "checks passed"], rows)
    text += "\n\n%d simulate runs, %d failed." % (len(runs), len(failed))
    for r in failed:
        text += "\n- run %s failed: %s" % (r.name, r.error)
    return text


def all_tables(cli, jobs, keep_dir):
    plan = plan_runs()
    runs = list(plan.runs.values())
    elapsed = run_all(cli, runs, jobs, keep_dir)
    cat = catalogue()
    outcomes = {}
    for o in (compare_throw(plan, cat), compare_decay(plan, cat), compare_separation(plan, cat),
              compare_warm(plan), compare_warm_ceiling(plan), compare_displacement(plan),
              compare_draught(plan), compare_adpi(plan)):
        outcomes[o.name] = o
    tables = {"summary": summary_table(outcomes, runs)}
    for name, o in outcomes.items():
        tables[name] = o.markdown() + ("\n\n" + o.extra if getattr(o, "extra", None) else "")
    return tables, outcomes, len(runs), elapsed


def replace_tables(text, tables):
    missing = [n for n in tables if "<!-- table:%s -->" % n not in text]

    def fill(m):
        name = m.group(2)
        if name not in tables:
            return m.group(0)
        return m.group(1) + tables[name] + "\n" + m.group(4)

    return MARK.sub(fill, text), missing


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--cli", default=os.environ.get("BRISAVENT_CLI",
                                                    os.path.join(ROOT, "build", "src", "brisavent-cli")))
    mode = ap.add_mutually_exclusive_group()
    mode.add_argument("--check", metavar="DOC")
    mode.add_argument("--write", metavar="DOC")
    ap.add_argument("--out", default="validation-out", help="output folder without --check/--write")
    ap.add_argument("--no-plots", action="store_true")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--self-test", action="store_true", help="check the reference relations only")
    args = ap.parse_args()

    if args.self_test:
        faults = self_test()
        for f in faults:
            print(f, file=sys.stderr)
        return 1 if faults else 0

    if not (os.path.isfile(args.cli) and os.access(args.cli, os.X_OK)):
        print("no brisavent-cli at %s (give --cli PATH)" % args.cli, file=sys.stderr)
        return 2
    doc = args.check or args.write
    if doc and not os.path.isfile(doc):
        print("cannot read %s" % doc, file=sys.stderr)
        return 2
    # The rooms of failed runs are kept in the output folder; with a report they go to stderr.
    tables, outcomes, count, elapsed = all_tables(args.cli, args.jobs, None if doc else args.out)
    print("%d simulate runs in %.1f s" % (count, elapsed), file=sys.stderr)

    if args.check:
        with open(doc) as f:
            old = f.read()
        new, missing = replace_tables(old, tables)
        if missing:
            print("%s has no table marker for: %s" % (doc, ", ".join(missing)), file=sys.stderr)
        if new != old or missing:
            sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), new.splitlines(True),
                                                       doc, doc + " (from the program now)"))
            print("the tables of %s differ from what the program gives now; "
                  "run tools/validation.py --write %s" % (doc, doc), file=sys.stderr)
            return 1
        print("%s: the tables agree with the program" % doc, file=sys.stderr)
        return 0

    if args.write:
        with open(doc) as f:
            old = f.read()
        new, missing = replace_tables(old, tables)
        if missing:
            print("%s has no table marker for: %s" % (doc, ", ".join(missing)), file=sys.stderr)
            return 1
        with open(doc, "w") as f:
            f.write(new)
        if not args.no_plots:
            make_plots(outcomes, os.path.join(os.path.dirname(os.path.abspath(doc)), "validation"))
        return 0

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "validation-tables.md"), "w") as f:
        for name, text in tables.items():
            f.write("## %s\n\n%s\n\n" % (name, text))
    if not args.no_plots:
        make_plots(outcomes, args.out)
    print("tables and plots in %s" % args.out, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
