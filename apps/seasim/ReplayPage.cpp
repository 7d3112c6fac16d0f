#include "ReplayPage.h"

#include <map>

#include "Core/NavMesh.h"
#include "EventJournal.h"
#include "JsonNumbers.h"
#include "JsonText.h"
#include "RunRecorder.h"
#include "SceneWorld.h"

namespace Seasim {
namespace {

/// The page; the data replaces the marker inside the JSON script block.
constexpr const char* kDataMarker = "@REPLAY_DATA@";

constexpr const char* kPage = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>replay loading</title>
<style>
  html, body { margin: 0; height: 100%; background: #c9c0a8; font: 13px sans-serif; overflow: hidden; }
  #view { position: absolute; left: 0; top: 0; width: 100%; height: 100%; cursor: grab; }
  #bar { position: absolute; left: 0; right: 0; bottom: 0; padding: 6px 10px; background: rgba(20,30,40,0.85);
         color: #eee; display: flex; gap: 10px; align-items: center; }
  #bar input[type=range] { flex: 1; }
  #bar button, #bar select { background: #334; color: #eee; border: 1px solid #667; padding: 2px 8px; }
  #title { position: absolute; left: 10px; top: 8px; color: #123; font-weight: bold; text-shadow: 0 0 3px #fff; }
  #tip { position: absolute; pointer-events: none; background: rgba(255,255,240,0.95); border: 1px solid #886;
         padding: 4px 6px; white-space: pre; display: none; font: 12px monospace; }
  #legend { position: absolute; right: 10px; top: 8px; background: rgba(255,255,255,0.8); padding: 4px 8px;
            font-size: 12px; }
</style>
</head>
<body>
<canvas id="view"></canvas>
<div id="title"></div>
<div id="legend">port <span style="color:#c00">&#9632;</span> left &middot; starboard <span style="color:#080">&#9632;</span> right &middot; drag to pan, wheel to zoom</div>
<div id="tip"></div>
<div id="bar">
  <button id="play">play</button>
  <select id="speed"><option>1</option><option>5</option><option selected>20</option><option>60</option><option>200</option></select>
  <input id="time" type="range" min="0" max="1000" value="0">
  <span id="clock">0.0 s</span>
</div>
<script id="data" type="application/json">@REPLAY_DATA@</script>
<script>
"use strict";
const data = JSON.parse(document.getElementById("data").textContent);
const canvas = document.getElementById("view");
const ctx = canvas.getContext("2d");
const slider = document.getElementById("time");
const clock = document.getElementById("clock");
const tip = document.getElementById("tip");
document.getElementById("title").textContent = data.scene;
const duration = Math.max(data.duration, 1e-6);
let now = 0, playing = false, lastFrame = null;
const view = { scale: 1, cx: 0, cz: 0 };
let meshLayer = null, meshKey = "";

// World frame seen from above: x to the right, z up the page, so a vessel's port side is on its left.
function toScreen(x, z) { return [canvas.width / 2 + (x - view.cx) * view.scale, canvas.height / 2 - (z - view.cz) * view.scale]; }
function toWorld(sx, sy) { return [view.cx + (sx - canvas.width / 2) / view.scale, view.cz - (sy - canvas.height / 2) / view.scale]; }

function bounds() {
  let minX = Infinity, maxX = -Infinity, minZ = Infinity, maxZ = -Infinity;
  const take = (x, z) => { minX = Math.min(minX, x); maxX = Math.max(maxX, x); minZ = Math.min(minZ, z); maxZ = Math.max(maxZ, z); };
  for (const v of data.mesh.vertices) take(v[0], v[1]);
  for (const b of data.bodies) for (const s of b.samples) take(s[1], s[2]);
  for (const o of data.statics) take(o.x, o.z);
  if (!isFinite(minX)) { minX = -100; maxX = 100; minZ = -100; maxZ = 100; }
  return [minX, maxX, minZ, maxZ];
}
function fit() {
  const [minX, maxX, minZ, maxZ] = bounds();
  view.cx = (minX + maxX) / 2; view.cz = (minZ + maxZ) / 2;
  view.scale = 0.92 * Math.min(canvas.width / Math.max(maxX - minX, 1), (canvas.height - 40) / Math.max(maxZ - minZ, 1));
}
function resize() { canvas.width = window.innerWidth || 1280; canvas.height = window.innerHeight || 800; }

function drawMesh() {
  const key = [canvas.width, canvas.height, view.scale, view.cx, view.cz].join(",");
  if (key === meshKey && meshLayer) { ctx.drawImage(meshLayer, 0, 0); return; }
  meshLayer = document.createElement("canvas");
  meshLayer.width = canvas.width; meshLayer.height = canvas.height;
  const m = meshLayer.getContext("2d");
  m.fillStyle = "#c9c0a8"; m.fillRect(0, 0, meshLayer.width, meshLayer.height);
  m.fillStyle = "#8fc1e3"; m.strokeStyle = "#8fc1e3"; m.lineWidth = 1;
  const verts = data.mesh.vertices;
  for (const poly of data.mesh.polygons) {
    m.beginPath();
    poly.forEach((index, i) => { const [sx, sy] = toScreen(verts[index][0], verts[index][1]); if (i) m.lineTo(sx, sy); else m.moveTo(sx, sy); });
    m.closePath(); m.fill(); m.stroke();
  }
  meshKey = key;
  ctx.drawImage(meshLayer, 0, 0);
}

// Pose of a body at time t, interpolated between samples (null before its first sample).
function poseAt(body, t) {
  const s = body.samples;
  if (!s.length || t < s[0][0]) return null;
  let lo = 0, hi = s.length - 1;
  if (t >= s[hi][0]) return { s: s[hi], x: s[hi][1], z: s[hi][2], yaw: s[hi][3] };
  while (hi - lo > 1) { const mid = (lo + hi) >> 1; if (s[mid][0] <= t) lo = mid; else hi = mid; }
  const a = s[lo], b = s[hi], f = (t - a[0]) / Math.max(b[0] - a[0], 1e-9);
  let dy = b[3] - a[3]; while (dy > Math.PI) dy -= 2 * Math.PI; while (dy < -Math.PI) dy += 2 * Math.PI;
  return { s: a, x: a[1] + (b[1] - a[1]) * f, z: a[2] + (b[2] - a[2]) * f, yaw: a[3] + dy * f };
}

// Outline of a hull in world coordinates: bow pointed, length along the facing (-sin yaw, cos yaw).
function hullOutline(x, z, yaw, length, width, pointed) {
  const fx = -Math.sin(yaw), fz = Math.cos(yaw), rx = Math.cos(yaw), rz = Math.sin(yaw);
  const l = Math.max(length, 1) / 2, w = Math.max(width, 1) / 2, shoulder = pointed ? l * 0.55 : l;
  const local = pointed ? [[0, l], [w, shoulder], [w, -l], [-w, -l], [-w, shoulder]] : [[w, l], [w, -l], [-w, -l], [-w, l]];
  return local.map(([a, b]) => [x + rx * a + fx * b, z + rz * a + fz * b]);
}
function fillOutline(points, fill, stroke) {
  ctx.beginPath();
  points.forEach(([x, z], i) => { const [sx, sy] = toScreen(x, z); if (i) ctx.lineTo(sx, sy); else ctx.moveTo(sx, sy); });
  ctx.closePath(); ctx.fillStyle = fill; ctx.fill(); ctx.strokeStyle = stroke; ctx.lineWidth = 1; ctx.stroke();
}
const kindColour = { vessel: "#f4f4f4", person: "#ffcc33", whale: "#335", gull: "#fff", object: "#ddd" };

function draw() {
  drawMesh();
  for (const o of data.statics) {
    fillOutline(hullOutline(o.x, o.z, o.yaw, o.length, o.width, false), o.kind === "buoy" ? "#e65" : "#eef", "#444");
  }
  // Tracks: the whole route faint, the part sailed so far stronger.
  for (const b of data.bodies) {
    if (b.samples.length < 2) continue;
    ctx.lineWidth = 1;
    ctx.strokeStyle = "rgba(30,50,90,0.18)"; ctx.beginPath();
    b.samples.forEach((s, i) => { const [sx, sy] = toScreen(s[1], s[2]); if (i) ctx.lineTo(sx, sy); else ctx.moveTo(sx, sy); });
    ctx.stroke();
    ctx.strokeStyle = b.agent ? "rgba(10,40,120,0.7)" : "rgba(120,40,10,0.7)"; ctx.beginPath();
    let started = false;
    for (const s of b.samples) { if (s[0] > now) break; const [sx, sy] = toScreen(s[1], s[2]); if (started) ctx.lineTo(sx, sy); else { ctx.moveTo(sx, sy); started = true; } }
    ctx.stroke();
  }
  // Encounter pairs open at this moment, labelled with their decisions.
  const open = {};
  for (const e of data.encounters) {
    const key = e.agents.join("|");
    if (e.t <= now) { if (e.phase === "resolved") delete open[key]; else open[key] = e; }
  }
  ctx.font = "11px sans-serif";
  for (const key in open) {
    const e = open[key];
    const a = data.bodies.find(b => b.name === e.agents[0]), b = data.bodies.find(b => b.name === e.agents[1]);
    const pa = a && poseAt(a, now), pb = b && poseAt(b, now);
    if (!pa || !pb) continue;
    const [ax, ay] = toScreen(pa.x, pa.z), [bx, by] = toScreen(pb.x, pb.z);
    ctx.strokeStyle = "rgba(220,120,0,0.9)"; ctx.setLineDash([6, 4]); ctx.beginPath(); ctx.moveTo(ax, ay); ctx.lineTo(bx, by); ctx.stroke(); ctx.setLineDash([]);
    ctx.fillStyle = "#630"; ctx.fillText((e.decisions || []).map(d => String(d).split("\n").filter(Boolean)[0] || "").join(" / "), (ax + bx) / 2 + 4, (ay + by) / 2 - 4);
  }
  for (const b of data.bodies) {
    const p = poseAt(b, now);
    if (!p) continue;
    const outline = hullOutline(p.x, p.z, p.yaw, b.length || 3, b.width || 3, b.kind === "vessel");
    fillOutline(outline, kindColour[b.kind] || "#ddd", b.agent ? "#124" : "#a40");
    if (b.kind === "vessel") {
      // Side lights: port red on the left of the bow, starboard green on the right.
      const fx = -Math.sin(p.yaw), fz = Math.cos(p.yaw), rx = Math.cos(p.yaw), rz = Math.sin(p.yaw);
      const w = Math.max(b.width, 1) / 2, l = Math.max(b.length, 1) * 0.25;
      for (const [side, colour] of [[-1, "#c00"], [1, "#080"]]) {
        const [sx, sy] = toScreen(p.x + rx * side * w * 0.8 + fx * l, p.z + rz * side * w * 0.8 + fz * l);
        ctx.fillStyle = colour; ctx.fillRect(sx - 2, sy - 2, 4, 4);
      }
    }
    const [sx, sy] = toScreen(p.x, p.z);
    ctx.fillStyle = "#123"; ctx.font = "11px sans-serif"; ctx.fillText(b.name, sx + 6, sy - 6);
  }
  for (const o of data.overlaps) {
    if (Math.abs(o.t - now) > 5) continue;
    const a = data.bodies.find(b => b.name === o.agents[0]);
    const p = a && poseAt(a, now);
    if (!p) continue;
    const [sx, sy] = toScreen(p.x, p.z);
    ctx.strokeStyle = "#d00"; ctx.lineWidth = 2; ctx.beginPath(); ctx.arc(sx, sy, 14, 0, 2 * Math.PI); ctx.stroke();
  }
  clock.textContent = now.toFixed(1) + " / " + duration.toFixed(1) + " s";
  slider.value = String(Math.round(1000 * now / duration));
}

function describe(b, p) {
  const s = p.s, text = i => (i >= 0 ? data.texts[i] : "-");
  return [b.name + " (" + b.kind + ")", "configuration: " + (b.configuration || "-") + (b["class"] ? ", " + b["class"] : ""),
          "command: " + text(s[6]), "speed: " + s[4].toFixed(2) + " m/s, target " + s[5].toFixed(2),
          "path follower: " + text(s[7]) + (s[9] >= 0 ? ", goal " + (s[8] + 1) + " of " + s[9] : ""),
          "size: " + b.length + " x " + b.width + " m"].join("\n");
}
canvas.addEventListener("mousemove", ev => {
  if (drag) { view.cx = drag.cx - (ev.clientX - drag.x) / view.scale; view.cz = drag.cz + (ev.clientY - drag.y) / view.scale; draw(); return; }
  const [wx, wz] = toWorld(ev.clientX, ev.clientY);
  let best = null, bestDistance = Infinity;
  for (const b of data.bodies) {
    const p = poseAt(b, now); if (!p) continue;
    const d = Math.hypot(p.x - wx, p.z - wz);
    if (d < bestDistance && d < Math.max(b.length, 8 / view.scale * 2)) { best = [b, p]; bestDistance = d; }
  }
  if (!best) { tip.style.display = "none"; return; }
  tip.textContent = describe(best[0], best[1]);
  tip.style.left = (ev.clientX + 14) + "px"; tip.style.top = (ev.clientY + 14) + "px"; tip.style.display = "block";
});
let drag = null;
canvas.addEventListener("mousedown", ev => { drag = { x: ev.clientX, y: ev.clientY, cx: view.cx, cz: view.cz }; });
window.addEventListener("mouseup", () => { drag = null; });
canvas.addEventListener("wheel", ev => {
  ev.preventDefault();
  const [wx, wz] = toWorld(ev.clientX, ev.clientY);
  view.scale *= ev.deltaY < 0 ? 1.2 : 1 / 1.2;
  const [nx, nz] = toWorld(ev.clientX, ev.clientY);
  view.cx += wx - nx; view.cz += wz - nz; draw();
}, { passive: false });
slider.addEventListener("input", () => { now = duration * Number(slider.value) / 1000; draw(); });
document.getElementById("play").addEventListener("click", ev => {
  playing = !playing; ev.target.textContent = playing ? "pause" : "play"; lastFrame = null;
  if (playing && now >= duration) now = 0;
  if (playing) requestAnimationFrame(step);
});
function step(stamp) {
  if (!playing) return;
  if (lastFrame !== null) now = Math.min(duration, now + (stamp - lastFrame) / 1000 * Number(document.getElementById("speed").value));
  lastFrame = stamp; draw();
  if (now >= duration) { playing = false; document.getElementById("play").textContent = "play"; return; }
  requestAnimationFrame(step);
}
window.addEventListener("resize", () => { resize(); draw(); });

resize(); fit();
now = Math.min(duration, Number(new URLSearchParams(location.search).get("t") || duration / 2));
draw();
document.title = "replay ready: " + data.bodies.length + " agents, " + Math.round(duration) + " s";
</script>
</body>
</html>
)PAGE";

}  // namespace

nlohmann::json ReplayPage::Data(const std::string& sceneName, double duration, const SceneWorld& world,
                                const RunRecorder& recorder, const EventJournal& journal) {
    nlohmann::json data;
    data["scene"] = sceneName;
    data["duration"] = JsonNumbers::Time(duration);

    // The meshes' polygons over one shared vertex list, seen from above as (x, z).
    nlohmann::json vertices = nlohmann::json::array();
    nlohmann::json polygons = nlohmann::json::array();
    for (const auto& [name, mesh] : world.Meshes()) {
        std::map<int, int> remap;
        for (const Core::NavPolygon* polygon : mesh->GetPolygons()) {
            nlohmann::json indices = nlohmann::json::array();
            const auto& points = polygon->GetVertices();
            const auto& ids = polygon->GetVertexIndices();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const int id = i < ids.size() ? ids[i] : -1;
                auto found = id >= 0 ? remap.find(id) : remap.end();
                if (found == remap.end()) {
                    const int index = static_cast<int>(vertices.size());
                    vertices.push_back(
                        {JsonNumbers::Measure(points[i].x), JsonNumbers::Measure(points[i].z)});
                    if (id >= 0) {
                        remap[id] = index;
                    }
                    indices.push_back(index);
                } else {
                    indices.push_back(found->second);
                }
            }
            polygons.push_back(indices);
        }
    }
    data["mesh"] = {{"vertices", vertices}, {"polygons", polygons}};

    nlohmann::json statics = nlohmann::json::array();
    for (const PlacedObject& placed : world.Objects()) {
        const ObjectSpec& described = *placed.described;
        const bool fixed = described.track.empty() &&
                           (described.kind == ObjectKind::Buoy || described.kind == ObjectKind::Entity ||
                            described.kind == ObjectKind::Object);
        if (!fixed) {
            continue;
        }
        const ObjectSize size = described.size.value_or(ObjectSize{2.0, 2.0, 0.0, 1.0});
        const OrloMathLib::Vec3d position = placed.object->GetRealPos();
        statics.push_back({{"name", described.name},
                           {"kind", ObjectKindName(described.kind)},
                           {"x", JsonNumbers::Measure(position.x)},
                           {"z", JsonNumbers::Measure(position.z)},
                           {"yaw", JsonNumbers::Measure(placed.object->GetRotYPR().x)},
                           {"length", size.length},
                           {"width", size.width}});
    }
    data["statics"] = statics;
    data["texts"] = recorder.Texts();

    nlohmann::json bodies = nlohmann::json::array();
    for (const TracedBody& body : recorder.Bodies()) {
        nlohmann::json samples = nlohmann::json::array();
        for (const BodySample& s : body.samples) {
            samples.push_back(
                {s.t, s.x, s.z, s.yaw, s.speed, s.targetSpeed, s.command, s.state, s.goal, s.goals});
        }
        bodies.push_back({{"name", body.name},
                          {"kind", body.kind},
                          {"agent", body.isAgent},
                          {"configuration", body.configuration},
                          {"class", body.vesselClass},
                          {"length", body.length},
                          {"width", body.width},
                          {"samples", samples}});
    }
    data["bodies"] = bodies;

    nlohmann::json encounters = nlohmann::json::array();
    nlohmann::json overlaps = nlohmann::json::array();
    for (const EventJournal::Record& record : journal.Records()) {
        if (record["type"] == "encounter") {
            encounters.push_back(nlohmann::json::parse(DumpJson(record)));
        } else if (record["type"] == "hull_overlap") {
            overlaps.push_back(nlohmann::json::parse(DumpJson(record)));
        }
    }
    data["encounters"] = encounters;
    data["overlaps"] = overlaps;
    return data;
}

std::string ReplayPage::Html(const nlohmann::json& data) {
    std::string json = DumpJson(data);
    // Inside a script block "</" would end it early; JSON allows the escaped slash.
    std::string safe;
    safe.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        safe += json[i];
        if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') {
            safe.back() = '\\';
            safe += "u003c";
        }
    }
    std::string page = kPage;
    page.replace(page.find(kDataMarker), std::string(kDataMarker).size(), safe);
    return page;
}

}  // namespace Seasim
