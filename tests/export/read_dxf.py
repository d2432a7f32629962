r"""Reads a DXF file with ezdxf and prints what the tests compare as JSON: the version and units,
the audit's errors, the layers with their colours, the blocks with their attribute tags, the
entity counts per layer and type, the block references with their attributes, the polylines and
the texts (their \U+XXXX escapes decoded as a CAD program reads them). Usage: python3 read_dxf.py FILE.dxf"""
import json
import sys

import ezdxf
from ezdxf import colors
from ezdxf.lldxf.encoding import decode_dxf_unicode

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
msp = doc.modelspace()
out = {
    "version": doc.dxfversion,
    "insunits": doc.header.get("$INSUNITS"),
    "audit_errors": [str(e.message) for e in auditor.errors],
    "layers": {l.dxf.name: {"color": l.dxf.color, "rgb": list(colors.aci2rgb(l.dxf.color))} for l in doc.layers},
    "blocks": {},
    "counts": {},
    "inserts": [],
    "polylines": [],
    "circles": [],
    "texts": [],
}
for block in doc.blocks:
    if block.name.startswith("*"):
        continue
    out["blocks"][block.name] = {
        "attdefs": [a.dxf.tag for a in block.query("ATTDEF")],
        "entities": len(block),
    }
for e in msp:
    layer = out["counts"].setdefault(e.dxf.layer, {})
    layer[e.dxftype()] = layer.get(e.dxftype(), 0) + 1
    if e.dxftype() == "INSERT":
        out["inserts"].append({
            "block": e.dxf.name, "layer": e.dxf.layer, "x": e.dxf.insert.x, "y": e.dxf.insert.y,
            "rotation": e.dxf.rotation,
            "attribs": {a.dxf.tag: decode_dxf_unicode(a.dxf.text) for a in e.attribs},
            "attrib_layers": sorted({a.dxf.layer for a in e.attribs}),
        })
    elif e.dxftype() == "LWPOLYLINE":
        out["polylines"].append({"layer": e.dxf.layer, "closed": e.closed,
                                 "points": [[p[0], p[1]] for p in e.get_points("xy")]})
    elif e.dxftype() == "CIRCLE":
        out["circles"].append({"layer": e.dxf.layer, "x": e.dxf.center.x, "y": e.dxf.center.y, "r": e.dxf.radius})
    elif e.dxftype() == "TEXT":
        out["texts"].append({"layer": e.dxf.layer, "text": decode_dxf_unicode(e.dxf.text)})
json.dump(out, sys.stdout)
