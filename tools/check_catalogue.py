#!/usr/bin/env python3
"""Plausibility check of the sample catalogue in data/catalogue/.

For every range it walks every catalogue size of every size record, takes the
range's useful airflow (the effective outlet velocity Vk = airflow / Ak between
the band below) and evaluates the product formulas at both ends of it:

  Ak      fixed Ak, or (L + LI) x AkLengthWidth x (W + WI), or (L + LI) x AkSlotLength x slots,
          or (L + LI) x area-per-length(model, W + WI) for linear diffusers
  Lw      = K1 + K2 log10(q) - K3 log10(S), q in m3/s, S = Ak (displacement units: the face area)
  dP      = Kp x Vk^2
  throw   = K x q / (Vt x sqrt(Ak)) at Vt = 0.25 m/s

It fails (exit status 1) when a size gives a sound power outside 20..45 dB(A) or a
pressure drop outside 5..60 Pa at either end of its useful airflow. Linear rows whose
area per length is 0 or less are reported and left out, as the sizing does.

Usage: tools/check_catalogue.py [CATALOGUE_DIR]
"""
import json
import math
import os
import sys

VBAND = (1.5, 3.5)            # m/s, effective outlet velocity of the useful airflow
# The long-throw nozzle blows faster; displacement units let the air out slowly through their
# face (0.15..0.375 m/s over the face's effective area).
VBAND_BY_RANGE = {"HHJ": (3.0, 7.5), "DVF": (0.15, 0.375), "DVS": (0.15, 0.375), "DVC": (0.15, 0.375)}
LW_LIMITS = (20.0, 45.0)
DP_LIMITS = (5.0, 60.0)
VT = 0.25


def steps(lo, hi, step):
    """The catalogue values from lo to hi: lo, lo + step, ..., and hi itself."""
    if lo <= 0:
        return [0]
    out, v = [], lo
    while v < hi and step > 0:
        out.append(v)
        v += step
    out.append(hi)
    return sorted(set(out))


def ak_type(p, d):
    if d["Ak"] > 0:
        return 1
    if d["AkLengthWidth"] > 0:
        return 2 if p["LengthMin"] > 0 and p["WidthMin"] > 0 else 0
    if d["AkSlotLength"] > 0:
        return 3 if p["LengthMin"] > 0 and p["SlotMin"] > 0 else 0
    if d["AkLength"] > 0 and p["WidthMin"] > 0:
        return 4
    return 0


def ak_per_length(model, we):
    return we * 0.000000558 + 0.000000583 if model == 1 else we * 0.00000063 - 0.000041


def sizes(p, d):
    """(label, Ak) of every catalogue size of one size record."""
    t = ak_type(p, d)
    li, wi = d["LengthIntern"], d["WidthIntern"]
    if t == 1:
        return [(p["Size"] or "fixed", d["Ak"])]
    if t == 2:
        return [("%d x %d" % (l, w), (l + li) * d["AkLengthWidth"] * (w + wi))
                for l in steps(p["LengthMin"], p["LengthMax"], d["LengthStep"])
                for w in steps(p["WidthMin"], p["WidthMax"], d["WidthStep"])
                if p["Category"] != 3 or l == w]
    if t == 3:
        if d["LengthAuto"]:
            lengths = [int(x) for x in d["LengthAuto"].split("/") if x.isdigit()]
            lengths = [l for l in lengths if 0 < l <= p["LengthMax"]]
        else:
            lengths = steps(p["LengthMin"], p["LengthMax"], d["LengthStep"])
        return [("%d - %d" % (l, s), (l + li) * d["AkSlotLength"] * s)
                for l in lengths for s in range(p["SlotMin"], p["SlotMax"] + 1)]
    if t == 4:
        m = round(d["AkLength"])
        return [("%d x %d" % (l, w), (l + li) * ak_per_length(m, w + wi))
                for l in steps(p["LengthMin"], p["LengthMax"], d["LengthStep"])
                for w in steps(p["WidthMin"], p["WidthMax"], d["WidthStep"])]
    return []


def sound_area(p, d, ak):
    if p["Category"] == 13:
        if d["StitchDiam"] > 0:
            stitch = math.pi * d["StitchDiam"] ** 2 / 4 / 1e6
        else:
            stitch = d["StitchLength"] * d["StitchWidth"] / 1e6
        if stitch != 0:
            return stitch
    return ak


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "catalogue")
    products = json.load(open(os.path.join(folder, "products.json"), encoding="utf-8"))["products"]
    indirect = {d["ID"]: d for d in json.load(open(os.path.join(folder, "indirect.json"), encoding="utf-8"))["indirectData"]}
    ranges = {}
    for p in products:
        ranges.setdefault((p["GrillKind"], p["Range"]), []).append(p)
    failures = 0
    print("%-8s %-4s %-15s %-17s %-13s %-13s %-13s" % ("range", "type", "Ak m2", "airflow l/s", "Lw dB(A)", "dP Pa", "throw m"))
    for (kind, name), recs in ranges.items():
        d = indirect.get(recs[0]["IndirectData_OBJ_REF"])
        if d is None:
            print("%-8s no performance record" % name)
            continue
        types = {ak_type(p, d) for p in recs}
        rows, dropped = [], 0
        for p in recs:
            for label, ak in sizes(p, d):
                if ak <= 0:
                    dropped += 1
                    continue
                rows.append((p, label, ak))
        if not rows:
            print("%-8s type %s: no area model, not offered for sizing" % (name, sorted(types)))
            continue
        vlo, vhi = VBAND_BY_RANGE.get(name, VBAND)
        lw, dp, x, q, aks = [], [], [], [], []
        for p, label, ak in rows:
            surface = sound_area(p, d, ak)
            for v in (vlo, vhi):
                flow = v * ak * 1000.0
                qm = flow / 1000.0
                level = d["K1"] + d["K2"] * math.log10(qm) - d["K3"] * math.log10(surface)
                drop = d["Kp"] * v * v
                lw.append(level); dp.append(drop); q.append(flow); aks.append(ak)
                x.append(d["K"] * qm / (VT * math.sqrt(ak)))
                if not (LW_LIMITS[0] <= level <= LW_LIMITS[1]) or not (DP_LIMITS[0] <= drop <= DP_LIMITS[1]):
                    failures += 1
                    print("  FAIL %s %s at %.0f l/s: Lw %.1f dB(A), dP %.1f Pa" % (name, label, flow, level, drop))
        print("%-8s %-4s %-15s %-17s %-13s %-13s %-13s%s" % (
            name, ",".join(map(str, sorted(types))),
            "%.4f-%.4f" % (min(aks), max(aks)), "%.0f-%.0f" % (min(q), max(q)),
            "%.1f-%.1f" % (min(lw), max(lw)), "%.1f-%.1f" % (min(dp), max(dp)),
            "%.1f-%.1f" % (min(x), max(x)) if kind == 1 else "exhaust",
            "  (%d narrow rows left out)" % dropped if dropped else ""))
    print("%d size(s) outside the limits" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
