// Reads an IFC file with web-ifc and prints what the tests compare as JSON: the spatial tree,
// every space and air terminal with its absolute placement, property sets, quantities, type and
// whether the geometry engine made a mesh of it.
// Usage: node read_ifc.js WEB_IFC_DIR FILE.ifc
'use strict';
const fs = require('fs');
const path = require('path');

const [webIfcDir, file] = process.argv.slice(2);
const WebIFC = require(path.join(webIfcDir, 'web-ifc-api-node.js'));

// The plain value of an attribute: references as {ref: id}, wrapped values unwrapped.
function plain(v) {
  if (v === null || v === undefined) return null;
  if (Array.isArray(v)) return v.map(plain);
  if (typeof v === 'object') {
    if (v.type === 5 && typeof v.value === 'number') return { ref: v.value };
    if ('value' in v) return plain(v.value);
  }
  return v;
}

function multiply(a, b) {
  const r = new Array(16).fill(0);
  for (let i = 0; i < 4; i++)
    for (let j = 0; j < 4; j++)
      for (let k = 0; k < 4; k++) r[i * 4 + j] += a[i * 4 + k] * b[k * 4 + j];
  return r;
}

function cross(a, b) { return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]; }
function unit(a) { const l = Math.hypot(...a); return a.map((x) => x / l); }

async function main() {
  const api = new WebIFC.IfcAPI();
  await api.Init();
  const model = api.OpenModel(new Uint8Array(fs.readFileSync(file)));
  const line = (id) => api.GetLine(model, id, false);
  const ids = (type) => { const v = api.GetLineIDsWithType(model, type); const out = []; for (let i = 0; i < v.size(); i++) out.push(v.get(i)); return out; };
  const name = (id) => plain(line(id).Name);

  // A check against web-ifc's IFC4 schema: every entity is an IFC4 class and has that class's
  // number of attributes.
  const schemaFaults = [];
  const all = api.GetAllLines(model);
  for (let i = 0; i < all.size(); i++) {
    const raw = api.GetRawLineData(model, all.get(i));
    const type = api.GetNameFromTypeCode(raw.type);
    const cls = WebIFC.IFC4 && WebIFC.IFC4[type];
    if (!cls) schemaFaults.push(`#${raw.ID} ${type}: not an IFC4 entity`);
    else if (cls.length !== raw.arguments.length) schemaFaults.push(`#${raw.ID} ${type}: ${raw.arguments.length} attributes, IFC4 has ${cls.length}`);
  }
  if (schemaFaults.length) process.stderr.write(schemaFaults.join('\n') + '\n');


  // Row-major 4x4 of an IfcAxis2Placement3D; columns x, y, z axes and the location.
  function axis(id) {
    const a = line(id);
    const loc = plain(line(plain(a.Location).ref).Coordinates);
    const z = a.Axis ? unit(plain(line(plain(a.Axis).ref).DirectionRatios)) : [0, 0, 1];
    let x = a.RefDirection ? unit(plain(line(plain(a.RefDirection).ref).DirectionRatios)) : [1, 0, 0];
    const y = unit(cross(z, x));
    x = cross(y, z);
    return [x[0], y[0], z[0], loc[0], x[1], y[1], z[1], loc[1], x[2], y[2], z[2], loc[2], 0, 0, 0, 1];
  }
  function placement(id) {
    const p = line(id);
    const local = axis(plain(p.RelativePlacement).ref);
    const rel = plain(p.PlacementRelTo);
    return rel ? multiply(placement(rel.ref), local) : local;
  }
  const frame = (m) => ({ at: [m[3], m[7], m[11]], z: [m[2], m[6], m[10]], x: [m[0], m[4], m[8]] });

  // Property sets and quantities by the objects they describe.
  const psets = {};
  for (const rel of ids(WebIFC.IFCRELDEFINESBYPROPERTIES)) {
    const r = line(rel);
    const def = line(plain(r.RelatingPropertyDefinition).ref);
    const values = {};
    for (const p of plain(def.HasProperties || def.Quantities || [])) {
      const q = line(p.ref);
      let v = null;
      if (q.NominalValue !== undefined) v = plain(q.NominalValue);
      else if (q.EnumerationValues !== undefined) v = plain(q.EnumerationValues);
      else if (q.SetPointValue !== undefined) v = plain(q.SetPointValue);
      else for (const k of ['AreaValue', 'LengthValue', 'VolumeValue', 'CountValue']) if (q[k] !== undefined) v = plain(q[k]);
      values[plain(q.Name)] = v;
    }
    for (const o of plain(r.RelatedObjects)) (psets[o.ref] = psets[o.ref] || {})[plain(def.Name)] = values;
  }
  const children = {};
  for (const rel of ids(WebIFC.IFCRELAGGREGATES)) {
    const r = line(rel);
    children[plain(r.RelatingObject).ref] = (children[plain(r.RelatingObject).ref] || []).concat(plain(r.RelatedObjects).map((o) => o.ref));
  }
  const container = {};
  for (const rel of ids(WebIFC.IFCRELCONTAINEDINSPATIALSTRUCTURE)) {
    const r = line(rel);
    for (const o of plain(r.RelatedElements)) container[o.ref] = plain(r.RelatingStructure).ref;
  }
  const typeOf = {};
  for (const rel of ids(WebIFC.IFCRELDEFINESBYTYPE)) {
    const r = line(rel);
    for (const o of plain(r.RelatedObjects)) typeOf[o.ref] = plain(r.RelatingType).ref;
  }
  // Spaces are left out of the default stream: ask for them and the terminals by type.
  const meshes = {};
  api.StreamAllMeshesWithTypes(model, [WebIFC.IFCSPACE, WebIFC.IFCAIRTERMINAL], (mesh) => {
    let vertices = 0;
    for (let i = 0; i < mesh.geometries.size(); i++) {
      const g = api.GetGeometry(model, mesh.geometries.get(i).geometryExpressID);
      vertices += g.GetVertexDataSize();
    }
    meshes[mesh.expressID] = vertices;
  });

  const tree = (id) => ({ type: api.GetNameFromTypeCode(api.GetLineType(model, id)), name: name(id), children: (children[id] || []).map(tree) });
  const out = {
    schema: api.GetModelSchema(model),
    schemaFaults,
    tree: ids(WebIFC.IFCPROJECT).map(tree),
    storeys: ids(WebIFC.IFCBUILDINGSTOREY).map((id) => ({ name: name(id), elevation: plain(line(id).Elevation), at: frame(placement(plain(line(id).ObjectPlacement).ref)).at })),
    spaces: ids(WebIFC.IFCSPACE).map((id) => ({
      id, name: name(id), guid: plain(line(id).GlobalId),
      frame: frame(placement(plain(line(id).ObjectPlacement).ref)),
      psets: psets[id] || {}, mesh: meshes[id] || 0,
    })),
    terminals: ids(WebIFC.IFCAIRTERMINAL).map((id) => {
      const t = line(id);
      const type = typeOf[id] ? line(typeOf[id]) : null;
      const typePsets = {};
      if (type && type.HasPropertySets)
        for (const p of plain(type.HasPropertySets)) {
          const set = line(p.ref);
          const values = {};
          for (const q of plain(set.HasProperties)) {
            const prop = line(q.ref);
            values[plain(prop.Name)] = plain(prop.NominalValue !== undefined ? prop.NominalValue : prop.EnumerationValues !== undefined ? prop.EnumerationValues : prop.SetPointValue);
          }
          typePsets[plain(set.Name)] = values;
        }
      return {
        id, name: plain(t.Name), tag: plain(t.Tag), guid: plain(t.GlobalId), predefined: plain(t.PredefinedType),
        objectType: plain(t.ObjectType),
        space: container[id] !== undefined ? name(container[id]) : null,
        frame: frame(placement(plain(t.ObjectPlacement).ref)),
        psets: psets[id] || {},
        type: type ? { name: plain(type.Name), predefined: plain(type.PredefinedType), elementType: plain(type.ElementType), psets: typePsets } : null,
        mesh: meshes[id] || 0,
      };
    }),
  };
  api.CloseModel(model);
  process.stdout.write(JSON.stringify(out));
}

main().catch((e) => { process.stderr.write(String(e && e.stack || e) + '\n'); process.exit(1); });
