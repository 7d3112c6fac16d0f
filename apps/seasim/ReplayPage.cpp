/*
 * Builds a self-contained HTML replay of a run. Data gathers the scene's mesh, fixed objects,
 * traced bodies, overlaps and plotted vessel pairs into one JSON object. WriteHtml writes the page
 * template with that object and the animal drawing script spliced in at their markers. The JSON
 * passes through ScriptSafeText so that no "</" inside it can close the data script block. When a
 * journal is given, its encounters are serialized one at a time into the empty "encounters" array
 * that Data leaves in place. PairGaps and PlottedPairs choose and measure the vessel pairs for the
 * distance plot.
 */
#include "ReplayPage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "AnimalReplay.h"
#include "Core/NavMesh.h"
#include "EventJournal.h"
#include "HullBox.h"
#include "JsonNumbers.h"
#include "JsonText.h"
#include "RunRecorder.h"
#include "SceneWorld.h"

namespace Seasim {
namespace {

/// JSON text on its way into a script block: "</" would end the block early, so its "<" goes out
/// as the escape JSON allows. A "<" at the end of one piece waits for the next piece's first character.
class ScriptSafeText : public nlohmann::detail::output_adapter_protocol<char> {
public:
    // Wraps the stream the page goes to; nothing is buffered here except at most one held '<'.
    explicit ScriptSafeText(std::ostream& out) : _out(out) {}

    // A single character goes through the same scan, so a '<' written alone is still held until
    // the next character shows whether a '/' follows it.
    void write_character(char c) override { write_characters(&c, 1); }

    void write_characters(const char* s, std::size_t length) override {
        std::size_t from = 0;
        for (std::size_t i = 0; i < length; ++i) {
            // A '<' held from the previous character, or from the previous call, is settled by
            // this character. Before '/' it becomes the JSON escape, which reads back the same
            // because a '<' in serialized JSON can only stand inside a string. Otherwise it goes
            // out as itself. Setting from to i makes the current character part of the run that
            // follows.
            if (_heldLess) {
                _out << (s[i] == '/' ? "\\u003c" : "<");
                _heldLess = false;
                from = i;
            }
            // A '<' is never written at once: the run before it goes out and the '<' waits. On
            // "<<", the first is released as a plain '<' when the second arrives, and the second
            // stays held for the next piece or for Finish.
            if (s[i] == '<') {
                _out.write(s + from, static_cast<std::streamsize>(i - from));
                _heldLess = true;
                from = i + 1;
            }
        }
        // The rest of the run after the last '<'. It is empty when the text ended on a held '<'.
        _out.write(s + from, static_cast<std::streamsize>(length - from));
    }

    /// Writes a "<" that ended the text.
    void Finish() {
        // Must be called after the last write, or a '<' that ended the text would never reach the
        // stream.
        if (_heldLess) {
            _out << '<';
            _heldLess = false;
        }
    }

private:
    std::ostream& _out;
    // True while a '<' has been read but not yet written.
    bool _heldLess = false;
};

/// The page; the data replaces the marker inside the JSON script block.
constexpr const char* kDataMarker = "@REPLAY_DATA@";
/// The animals' drawing replaces this marker in the page script.
constexpr const char* kAnimalMarker = "@ANIMAL_SCRIPT@";

// The page's script reads the data block as JSON and indexes each body sample by position, as [t,
// x, z, yaw, speed, targetSpeed, command, state, goal, goals, ...]. Command and state are indexes
// into texts, and a value below 0 means none. It draws the mesh, fixed objects, tracks, open
// encounter pairs, hulls, pedestrians and overlap rings for the slider's time, and plots vessel
// speeds and the pairs' hull gaps. npcs may be absent and is read as empty. The ?t=, ?zoom= and
// ?follow= parameters set the opening time, the zoom and the followed body.
constexpr const char* kPage = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>replay loading</title>
<style>
  html, body { margin: 0; height: 100%; background: #c9c0a8; font: 13px sans-serif; overflow: hidden; }
  #view { position: absolute; left: 0; top: 0; width: 100%; height: calc(100% - 274px); cursor: grab; }
  #plots { position: absolute; left: 0; right: 0; bottom: 38px; height: 212px; display: flex; gap: 6px;
           background: #f6f3ec; border-top: 1px solid #998; box-sizing: border-box; padding: 4px 6px; }
  #plots canvas { flex: 1; min-width: 0; height: 100%; background: #fff; border: 1px solid #ddd; cursor: crosshair; }
  #bar { position: absolute; left: 0; right: 0; bottom: 0; height: 38px; box-sizing: border-box; padding: 6px 10px;
         background: rgba(20,30,40,0.92); color: #eee; display: flex; gap: 10px; align-items: center; }
  #bar input[type=range] { flex: 1; }
  #bar button, #bar select { background: #334; color: #eee; border: 1px solid #667; padding: 2px 8px; }
  #title { position: absolute; left: 10px; top: 8px; color: #123; font-weight: bold; text-shadow: 0 0 3px #fff; }
  #tip { position: absolute; pointer-events: none; background: rgba(255,255,240,0.95); border: 1px solid #886;
         padding: 4px 6px; white-space: pre; display: none; font: 12px monospace; }
  /* The legend sits between the map and the plots, so it never hides a body. */
  #legend { position: absolute; left: 0; right: 0; bottom: 250px; box-sizing: border-box; padding: 3px 8px;
            background: #f6f3ec; border-top: 1px solid #998; font-size: 12px; white-space: nowrap;
            display: flex; flex-wrap: wrap; column-gap: 14px; row-gap: 2px; align-items: center; }
  #legend svg { vertical-align: middle; margin-right: 4px; }
  #legend .hint { color: #556; font-size: 11px; margin-left: auto; }
</style>
</head>
<body>
<canvas id="view"></canvas>
<div id="title"></div>
<div id="legend">
  <span><svg width="26" height="12"><path d="M2 2h16l6 4-6 4H2z" fill="#f4f4f4" stroke="#124"/><rect x="15" y="2.5" width="3" height="2" fill="#c00"/><rect x="15" y="7.5" width="3" height="2" fill="#080"/></svg>AI vessel: port light red, starboard green</span>
  <span><svg width="26" height="12"><path d="M2 2h16l6 4-6 4H2z" fill="#f4f4f4" stroke="#a40"/></svg>moved by its track</span>
  <span><svg width="22" height="12"><line x1="1" y1="6" x2="21" y2="6" stroke="rgba(10,40,120,0.7)" stroke-width="2"/></svg>sailed so far</span>
  <span><svg width="22" height="12"><line x1="1" y1="6" x2="21" y2="6" stroke="rgba(30,50,90,0.3)" stroke-width="2"/></svg>whole route</span>
  <span><svg width="22" height="12"><line x1="1" y1="6" x2="21" y2="6" stroke="rgba(220,120,0,0.9)" stroke-dasharray="5 3"/></svg>encounter pair</span>
  <span><svg width="16" height="14"><circle cx="8" cy="7" r="6" fill="none" stroke="#d00" stroke-width="2"/></svg>hulls overlapping</span>
  <span><svg width="12" height="12"><rect x="2" y="2" width="8" height="8" fill="#e65" stroke="#444"/></svg>buoy</span>
  <span><svg width="18" height="12"><rect x="2" y="1" width="14" height="10" fill="#eef" stroke="#444"/></svg>entity</span>
  <span class="hint">true-size hulls, markers when small &middot; drag, wheel, hover &middot; ?t= ?zoom= ?follow=</span>
</div>
<div id="tip"></div>
<div id="plots"><canvas id="speedPlot"></canvas><canvas id="pairPlot"></canvas></div>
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
const plotCanvases = [document.getElementById("speedPlot"), document.getElementById("pairPlot")];
document.getElementById("title").textContent = data.scene;
const duration = Math.max(data.duration, 1e-6);
let now = 0, playing = false, lastFrame = null;
const view = { scale: 1, cx: 0, cz: 0 };
const params = new URLSearchParams(location.search);
// ?follow=NAME keeps that body in the middle of the map.
const followed = data.bodies.find(b => b.name === params.get("follow")) || null;
let meshLayer = null, meshKey = "";
// Pedestrians of the crowd mains: samples [t, x, z, heading, radius, state, speed, animation].
const npcs = data.npcs || [];
const npcStates = ["Start", "PathFind", "MoveThroughRegion", "MoveToGoal", "Reached", "Error", "Idle"];

// World frame seen from above: x to the right, z up the page, so a vessel's port side is on its left.
function toScreen(x, z) { return [canvas.width / 2 + (x - view.cx) * view.scale, canvas.height / 2 - (z - view.cz) * view.scale]; }
function toWorld(sx, sy) { return [view.cx + (sx - canvas.width / 2) / view.scale, view.cz - (sy - canvas.height / 2) / view.scale]; }

// The view fits what moves and what is placed (the mesh only when there is nothing else), at least
// 200 m across, so a small scene on a large mesh is not a speck.
function bounds() {
  let minX = Infinity, maxX = -Infinity, minZ = Infinity, maxZ = -Infinity;
  const take = (x, z, r) => { minX = Math.min(minX, x - r); maxX = Math.max(maxX, x + r); minZ = Math.min(minZ, z - r); maxZ = Math.max(maxZ, z + r); };
  for (const b of data.bodies) for (const s of b.samples) take(s[1], s[2], Math.max(b.length, b.width) / 2);
  for (const o of data.statics) take(o.x, o.z, Math.max(o.length, o.width) / 2);
  for (const n of npcs) if (n.samples.length) take(n.samples[0][1], n.samples[0][2], 1);
  if (!isFinite(minX)) for (const v of data.mesh.vertices) take(v[0], v[1], 0);
  if (!isFinite(minX)) { minX = -100; maxX = 100; minZ = -100; maxZ = 100; }
  const grow = (lo, hi) => { const pad = Math.max(0, 200 - (hi - lo)) / 2; return [lo - pad, hi + pad]; };
  [minX, maxX] = grow(minX, maxX); [minZ, maxZ] = grow(minZ, maxZ);
  return [minX, maxX, minZ, maxZ];
}
function fit() {
  const [minX, maxX, minZ, maxZ] = bounds();
  view.cx = (minX + maxX) / 2; view.cz = (minZ + maxZ) / 2;
  view.scale = 0.92 * Math.min(canvas.width / Math.max(maxX - minX, 1), (canvas.height - 20) / Math.max(maxZ - minZ, 1));
  const zoom = Number(params.get("zoom"));
  if (zoom > 0 && isFinite(zoom)) view.scale *= zoom;
}
function resize() {
  // The map takes what the legend (one or more lines), the plots and the bar leave.
  canvas.style.height = Math.max(120, window.innerHeight - 250 - document.getElementById("legend").offsetHeight) + "px";
  canvas.width = canvas.clientWidth || 1280; canvas.height = canvas.clientHeight || 550;
  for (const c of plotCanvases) { c.width = c.clientWidth || 600; c.height = c.clientHeight || 200; }
}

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
@ANIMAL_SCRIPT@
const kindColour = { vessel: "#f4f4f4", person: "#ffcc33", whale: "#335", gull: "#fff", object: "#ddd" };
// A vessel is drawn at its real size, but never shorter than this many pixels: far out it becomes
// a marker that still shows its heading.
const kMarkerPixels = 14;
function readableSize(length, width, minPixels) {
  const least = minPixels / view.scale;
  if (length >= least) return [length, Math.max(width, 3 / view.scale)];
  return [least, Math.max(width * least / Math.max(length, 1e-6), 6 / view.scale)];
}
// A label wish: the text, where its body is on the screen and how big the body is drawn there.
function labelAt(text, x, z, size, weight, style) {
  const [sx, sy] = toScreen(x, z);
  return { text, sx, sy, r: Math.max(3, Math.max(size[0], size[1]) * view.scale / 2), weight, style };
}
// Labels go next to their bodies where they overlap neither another label nor another body; a label
// with no free place is left out (hovering the body still names it). Drawn last, above every hull.
function placeLabels(labels) {
  ctx.font = "11px sans-serif";
  const hits = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  for (const l of labels) l.box = { x: l.sx - l.r, y: l.sy - l.r, w: 2 * l.r, h: 2 * l.r };
  const taken = [];
  for (const l of [...labels].sort((a, b) => b.weight - a.weight)) {
    ctx.font = l.style === "fixed" ? "italic 11px sans-serif" : "11px sans-serif";
    const w = ctx.measureText(l.text).width + 4, h = 13, g = Math.min(l.r, 40) + 2;
    const spots = [[g, -g - h + 4], [g, g - 4], [-g - w, -g - h + 4], [-g - w, g - 4], [-w / 2, -g - h], [-w / 2, g], [g, -h / 2], [-g - w, -h / 2]];
    for (const [dx, dy] of spots) {
      const box = { x: l.sx + dx, y: l.sy + dy, w, h };
      if (box.x < 0 || box.y < 0 || box.x + w > canvas.width || box.y + h > canvas.height) continue;
      if (taken.some(t => hits(t, box)) || labels.some(o => o !== l && hits(o.box, box))) continue;
      taken.push(box);
      ctx.lineWidth = 3; ctx.strokeStyle = "rgba(255,255,255,0.85)"; ctx.strokeText(l.text, box.x + 2, box.y + h - 3);
      ctx.fillStyle = l.style === "fixed" ? "#543" : "#123"; ctx.fillText(l.text, box.x + 2, box.y + h - 3);
      break;
    }
  }
}

function draw() {
  if (followed) { const p = poseAt(followed, now); if (p) { view.cx = p.x; view.cz = p.z; } }
  drawMesh();
  const labels = [];
  for (const o of data.statics) {
    const size = readableSize(o.length, o.width, 6);
    fillOutline(hullOutline(o.x, o.z, o.yaw, size[0], size[1], false), o.kind === "buoy" ? "#e65" : "#eef", "#444");
    labels.push(labelAt(o.name, o.x, o.z, size, 1, "fixed"));
  }
  // Tracks: the whole route faint, the part sailed so far stronger.
  for (const b of data.bodies) {
    if (b.samples.length < 2 || !showsTrack(b)) continue;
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
    if (isAnimal(b)) { drawAnimal(b, p); continue; }
    const size = readableSize(b.length || 3, b.width || 3, b.kind === "vessel" ? kMarkerPixels : 6);
    const outline = hullOutline(p.x, p.z, p.yaw, size[0], size[1], b.kind === "vessel");
    fillOutline(outline, kindColour[b.kind] || "#ddd", b.agent ? "#124" : "#a40");
    if (b.kind === "vessel") {
      // Side lights: port red on the left of the bow, starboard green on the right, sized with the hull.
      const fx = -Math.sin(p.yaw), fz = Math.cos(p.yaw), rx = Math.cos(p.yaw), rz = Math.sin(p.yaw);
      const w = size[1] / 2, l = size[0] * 0.25, light = Math.max(1.5, Math.min(5, size[1] * view.scale * 0.28));
      for (const [side, colour] of [[-1, "#c00"], [1, "#080"]]) {
        const [sx, sy] = toScreen(p.x + rx * side * w * 0.7 + fx * l, p.z + rz * side * w * 0.7 + fz * l);
        ctx.fillStyle = colour; ctx.fillRect(sx - light / 2, sy - light / 2, light, light);
      }
    }
    labels.push(labelAt(b.name, p.x, p.z, size, b.agent ? 3 : 2));
  }
  drawNpcs();
  // Overlapping hulls are ringed for as long as they overlap.
  for (const o of data.overlaps) {
    if (now < o.from || now > o.to) continue;
    const [a, b] = o.agents.map(name => data.bodies.find(body => body.name === name));
    const pa = a && poseAt(a, now), pb = b && poseAt(b, now);
    if (!pa || !pb) continue;
    const [sx, sy] = toScreen((pa.x + pb.x) / 2, (pa.z + pb.z) / 2);
    const r = Math.max(14, (Math.hypot(pa.x - pb.x, pa.z - pb.z) / 2 + Math.max(a.length, b.length) / 2) * view.scale + 4);
    ctx.strokeStyle = "#d00"; ctx.lineWidth = 2; ctx.beginPath(); ctx.arc(sx, sy, r, 0, 2 * Math.PI); ctx.stroke();
  }
  placeLabels(labels);
  clock.textContent = now.toFixed(1) + " / " + duration.toFixed(1) + " s";
  slider.value = String(Math.round(1000 * now / duration));
  drawPlots();
}

// Plots under the map: speed over time per vessel and hull-to-hull distance over time per pair
// (encounter pairs, pairs that overlapped, each vessel's closest), with the closest approach marked.
// The time cursor follows the slider; clicking or dragging in a plot moves the time.
const palette = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf", "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22"];
const vesselBodies = data.bodies.filter(b => b.kind === "vessel" && b.samples.length > 1);
const colourOf = {};
vesselBodies.forEach((b, i) => { colourOf[b.name] = palette[i % palette.length]; });
function pairTimes(pair) {
  const a = data.bodies.find(b => b.name === pair.vessels[0]);
  return a ? a.samples.map(s => s[0]) : [];
}
const plots = [
  { canvas: plotCanvases[0], title: "speed, m/s", unit: "m/s", empty: "no vessels",
    series: vesselBodies.map(b => ({ name: b.name, colour: colourOf[b.name], points: b.samples.map(s => [s[0], s[4]]) })),
    marks: [] },
  { canvas: plotCanvases[1], title: "distance between hulls, m (dot: closest approach; thick: encounter pair)", unit: "m",
    empty: "no pair of vessels",
    series: data.pairs.map((pair, i) => {
      const times = pairTimes(pair);
      return { name: pair.vessels.join(" / ") + (pair.encounter ? " (encounter)" : ""),
               colour: palette[i % palette.length], thick: pair.encounter,
               points: pair.gaps.map((g, k) => [times[k], g]).filter(p => p[0] !== undefined) };
    }),
    marks: data.pairs.map((pair, i) => ({ t: pair.closest[0], v: pair.closest[1], colour: palette[i % palette.length],
                                          text: pair.vessels.join(" / ") + " " + pair.closest[1].toFixed(1) + " m" })) },
];
const plotMargin = { left: 44, right: 10, top: 18, bottom: 20 };
function plotFrame(plot) {
  const c = plot.canvas, m = plotMargin;
  return { x0: m.left, x1: c.width - m.right, y0: c.height - m.bottom, y1: m.top };
}
function plotRange(plot) {
  let top = 0;
  for (const s of plot.series) for (const p of s.points) top = Math.max(top, p[1]);
  if (plot.marks.length) {
    // Distances far beyond the closest approaches would flatten what matters: cap the axis.
    const nearest = Math.max(...plot.marks.map(m => m.v));
    top = Math.min(top, Math.max(100, nearest * 4));
  }
  return top > 0 ? top * 1.08 : 1;
}
function niceStep(span, count) {
  const raw = span / count, power = Math.pow(10, Math.floor(Math.log10(raw)));
  return [1, 2, 5, 10].map(k => k * power).find(s => s >= raw) || raw;
}
function renderPlot(plot) {
  const c = plot.canvas, f = plotFrame(plot), top = plotRange(plot);
  plot.layer = document.createElement("canvas"); plot.layer.width = c.width; plot.layer.height = c.height;
  plot.key = c.width + "x" + c.height; plot.top = top;
  const g = plot.layer.getContext("2d");
  const X = t => f.x0 + (f.x1 - f.x0) * t / duration, Y = v => f.y0 - (f.y0 - f.y1) * Math.min(v, top) / top;
  g.fillStyle = "#fff"; g.fillRect(0, 0, c.width, c.height);
  g.font = "11px sans-serif"; g.fillStyle = "#333"; g.fillText(plot.title, f.x0, 12);
  g.strokeStyle = "#e3e3e3"; g.fillStyle = "#555"; g.lineWidth = 1;
  const yStep = niceStep(top, 4);
  for (let v = 0; v <= top; v += yStep) {
    g.beginPath(); g.moveTo(f.x0, Y(v)); g.lineTo(f.x1, Y(v)); g.stroke();
    g.textAlign = "right"; g.fillText(String(+v.toFixed(2)), f.x0 - 4, Y(v) + 4);
  }
  const tStep = niceStep(duration, 8);
  g.textAlign = "center";
  for (let t = 0; t <= duration + 1e-9; t += tStep) g.fillText(String(+t.toFixed(1)) + (t === 0 ? " s" : ""), X(t), f.y0 + 14);
  g.textAlign = "left";
  g.strokeStyle = "#888"; g.beginPath(); g.moveTo(f.x0, f.y1); g.lineTo(f.x0, f.y0); g.lineTo(f.x1, f.y0); g.stroke();
  if (!plot.series.length) { g.fillStyle = "#777"; g.fillText(plot.empty, (f.x0 + f.x1) / 2 - 30, (f.y0 + f.y1) / 2); return; }
  g.save(); g.beginPath(); g.rect(f.x0, f.y1 - 2, f.x1 - f.x0, f.y0 - f.y1 + 2); g.clip();
  for (const s of plot.series) {
    const thick = s.thick || (followed && s.name.split(" ").includes(followed.name));
    g.strokeStyle = s.colour; g.lineWidth = thick ? 2.5 : 1.2;
    g.beginPath();
    s.points.forEach(([t, v], i) => { if (i) g.lineTo(X(t), Y(v)); else g.moveTo(X(t), Y(v)); });
    g.stroke();
  }
  g.restore();
  // The closest approaches, nearest first; the few nearest are named.
  [...plot.marks].sort((a, b) => a.v - b.v).forEach((m, i) => {
    g.fillStyle = m.colour; g.beginPath(); g.arc(X(m.t), Y(m.v), 3.5, 0, 2 * Math.PI); g.fill();
    if (i < 4) { g.fillStyle = "#222"; g.fillText(m.text, Math.min(X(m.t) + 5, f.x1 - g.measureText(m.text).width), Y(m.v) - 5 - i * 11); }
  });
}
function drawPlots() {
  for (const plot of plots) {
    const c = plot.canvas, pc = c.getContext("2d");
    if (!plot.layer || plot.key !== c.width + "x" + c.height) renderPlot(plot);
    pc.drawImage(plot.layer, 0, 0);
    const f = plotFrame(plot), x = f.x0 + (f.x1 - f.x0) * now / duration;
    pc.strokeStyle = "#c22"; pc.lineWidth = 1.5; pc.beginPath(); pc.moveTo(x, f.y1 - 4); pc.lineTo(x, f.y0); pc.stroke();
  }
}
function plotTime(plot, ev) {
  const r = plot.canvas.getBoundingClientRect(), f = plotFrame(plot);
  return Math.max(0, Math.min(duration, (ev.clientX - r.left - f.x0) / (f.x1 - f.x0) * duration));
}
for (const plot of plots) {
  let dragging = false;
  const seek = ev => { now = plotTime(plot, ev); draw(); };
  plot.canvas.addEventListener("mousedown", ev => { dragging = true; seek(ev); });
  window.addEventListener("mouseup", () => { dragging = false; });
  plot.canvas.addEventListener("mouseleave", () => { tip.style.display = "none"; });
  plot.canvas.addEventListener("mousemove", ev => {
    if (dragging) seek(ev);
    // Names the line nearest to the pointer at that time.
    const t = plotTime(plot, ev), r = plot.canvas.getBoundingClientRect(), f = plotFrame(plot);
    const value = (f.y0 - (ev.clientY - r.top)) / (f.y0 - f.y1) * plot.top;
    let best = null, bestDistance = Infinity;
    for (const s of plot.series) {
      const p = s.points.reduce((a, b) => Math.abs(b[0] - t) < Math.abs(a[0] - t) ? b : a, s.points[0]);
      if (p && Math.abs(p[1] - value) < bestDistance) { best = [s, p]; bestDistance = Math.abs(p[1] - value); }
    }
    if (!best) { tip.style.display = "none"; return; }
    tip.textContent = best[0].name + "\n" + best[1][1].toFixed(2) + " " + plot.unit + " at " + best[1][0].toFixed(1) + " s";
    tip.style.left = Math.min(ev.clientX + 14, window.innerWidth - 220) + "px"; tip.style.top = (ev.clientY - 40) + "px";
    tip.style.display = "block";
  });
}

// Pedestrian at time t: the sample before t, moved toward the next one (null before the first).
function npcAt(n, t) {
  const s = n.samples;
  if (!s.length || t < s[0][0]) return null;
  let lo = 0, hi = s.length - 1;
  if (t >= s[hi][0]) return { s: s[hi], x: s[hi][1], z: s[hi][2] };
  while (hi - lo > 1) { const mid = (lo + hi) >> 1; if (s[mid][0] <= t) lo = mid; else hi = mid; }
  const a = s[lo], b = s[hi], f = (t - a[0]) / Math.max(b[0] - a[0], 1e-9);
  return { s: a, x: a[1] + (b[1] - a[1]) * f, z: a[2] + (b[2] - a[2]) * f };
}
// Every pedestrian as a disc of its radius with a heading stroke; thousands are drawn in two paths.
function drawNpcs() {
  if (!npcs.length) return;
  const discs = new Path2D(), headings = new Path2D(), waiting = new Path2D();
  for (const n of npcs) {
    const p = npcAt(n, now);
    if (!p) continue;
    const [sx, sy] = toScreen(p.x, p.z), r = Math.max(p.s[4] * view.scale, 1.5);
    if (sx < -r || sy < -r || sx > canvas.width + r || sy > canvas.height + r) continue;
    const target = p.s[5] === 6 || p.s[6] === 0 ? waiting : discs;
    target.moveTo(sx + r, sy); target.arc(sx, sy, r, 0, 2 * Math.PI);
    if (r > 2.5) { headings.moveTo(sx, sy); headings.lineTo(sx + Math.sin(p.s[3]) * r * 1.6, sy - Math.cos(p.s[3]) * r * 1.6); }
  }
  ctx.fillStyle = "rgba(40,110,200,0.85)"; ctx.fill(discs);
  ctx.fillStyle = "rgba(150,150,160,0.85)"; ctx.fill(waiting);
  ctx.strokeStyle = "#012"; ctx.lineWidth = 1; ctx.stroke(headings);
}
function describeNpc(n, p) {
  const s = p.s;
  return [n.name + " (" + n.main + ")", "state: " + (npcStates[s[5]] || "Idle"), "speed: " + s[6].toFixed(2) + " m/s",
          "radius: " + s[4].toFixed(2) + " m", "animation: " + s[7]].join("\n");
}
function describe(b, p) {
  if (isAnimal(b)) return describeAnimal(b, p);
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
  let person = null;
  for (const n of npcs) {
    const p = npcAt(n, now); if (!p) continue;
    const d = Math.hypot(p.x - wx, p.z - wz);
    if (d < bestDistance && d < Math.max(p.s[4], 6 / view.scale)) { person = [n, p]; bestDistance = d; }
  }
  if (!best && !person) { tip.style.display = "none"; return; }
  tip.textContent = person ? describeNpc(person[0], person[1]) : describe(best[0], best[1]);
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
// Opens at the start, or at ?t=SECONDS.
now = Math.max(0, Math.min(duration, Number(params.get("t")) || 0));
draw();
// Markers for checks: the plots drew their lines, and the page is ready.
document.body.dataset.speedLines = String(plots[0].series.length);
document.body.dataset.pairLines = String(plots[1].series.length);
document.title = "replay ready: " + (data.bodies.length + npcs.length) + " agents, " + Math.round(duration) + " s";
</script>
</body>
</html>
)PAGE";

/// Pairs worth a distance plot: every encounter pair and every pair whose hulls overlapped, then
/// the pairs of each vessel's closest approach, nearest first; at most this many.
constexpr std::size_t kMostPlottedPairs = 16;

/// Hull-to-hull gap of two vessels at each trace sample (both are sampled at the same times).
nlohmann::json PairGaps(const TracedBody& a, const TracedBody& b, double& closestGap, double& closestAt) {
    // Walks the two traces index by index, so the extra samples of the longer trace are ignored.
    // closestGap starts at -1 to mean none found yet, so with no samples at all it comes back as
    // -1 and closestAt is left untouched.
    nlohmann::json gaps = nlohmann::json::array();
    closestGap = -1.0;
    const std::size_t count = std::min(a.samples.size(), b.samples.size());
    for (std::size_t i = 0; i < count; ++i) {
        const BodySample& s = a.samples[i];
        const BodySample& o = b.samples[i];
        // Each hull is rebuilt from the sample's pose and the body's fixed length and width, so
        // the gap is between outlines, not centres. For example, two 20 m hulls at yaw 0 with
        // centres 30 m apart along z give a gap of 10 m.
        const double gap = HullBox::At(s.x, s.z, s.yaw, a.length, a.width)
                               .Gap(HullBox::At(o.x, o.z, o.yaw, b.length, b.width));
        // The gap is stored to the centimetre to keep the page short; the closest gap is tracked
        // from the unrounded value.
        gaps.push_back(std::round(gap * 100.0) / 100.0);
        // The strict < keeps the earliest of equal gaps: overlaps of 0 at 5 s and at 9 s report 5
        // s.
        if (closestGap < 0.0 || gap < closestGap) {
            closestGap = gap;
            closestAt = s.t;
        }
    }
    return gaps;
}

// Chooses pairs in a fixed order of priority: encounter pairs in journal order, then pairs whose
// hulls overlapped in recorder order, then each vessel's closest neighbour, nearest first. A pair
// chosen earlier keeps its first place.
nlohmann::json PlottedPairs(const RunRecorder& recorder, const EventJournal& journal) {
    using Pair = std::pair<std::string, std::string>;
    // Puts the two names in sorted order, so that (B, A) and (A, B) are the same pair both in the
    // set and in chosen.
    auto ordered = [](const std::string& a, const std::string& b) { return a < b ? Pair{a, b} : Pair{b, a}; };
    std::set<Pair> encounterPairs;
    std::vector<Pair> chosen;
    // A linear search, rather than a set, keeps the order in which pairs were first chosen, and
    // that order decides which pairs survive the cap.
    auto choose = [&](const Pair& pair) {
        if (std::find(chosen.begin(), chosen.end(), pair) == chosen.end()) {
            chosen.push_back(pair);
        }
    };
    // The agents of an encounter are looked up through TextOf to get the names that the recorder's
    // bodies carry.
    for (const EncounterRecord& record : journal.Encounters()) {
        const Pair pair = ordered(journal.TextOf(record.agents[0]), journal.TextOf(record.agents[1]));
        // encounterPairs only flags pairs as encounters; chosen alone decides which pairs are
        // written and in what order.
        encounterPairs.insert(pair);
        choose(pair);
    }
    // One pair can overlap several times, but it is chosen once.
    for (const OverlapSpan& span : recorder.Overlaps()) {
        choose(ordered(span.first, span.second));
    }
    std::vector<const TracedBody*> nearest;
    for (const TracedBody& body : recorder.Bodies()) {
        // Only vessels are considered, and a body whose closestGap is below 0 is left out.
        if (body.isVessel && body.closestGap >= 0.0) {
            nearest.push_back(&body);
        }
    }
    // stable_sort keeps recorder order among equal gaps, so the choice comes out the same on every
    // run.
    std::stable_sort(nearest.begin(), nearest.end(),
                     [](const TracedBody* a, const TracedBody* b) { return a->closestGap < b->closestGap; });
    for (const TracedBody* body : nearest) {
        // Two vessels that are each other's nearest give the same ordered pair, which choose adds
        // only once.
        choose(ordered(body->name, body->closestTo));
    }
    nlohmann::json pairs = nlohmann::json::array();
    for (const Pair& pair : chosen) {
        const TracedBody* a = recorder.FindBody(pair.first);
        const TracedBody* b = recorder.FindBody(pair.second);
        // A pair is skipped when the recorder cannot find one of its bodies, and every pair after
        // the sixteenth written one is skipped too. The cap counts written pairs, so a skipped
        // name does not use up a place.
        if (!a || !b || pairs.size() >= kMostPlottedPairs) {
            continue;
        }
        // These starting values matter only for an empty trace. PairGaps then leaves closestAt at
        // 0 and sets closestGap to -1, so closest is written as [0, -1].
        double closestGap = 0.0;
        double closestAt = 0.0;
        nlohmann::json gaps = PairGaps(*a, *b, closestGap, closestAt);
        // closest holds [time, gap in metres], with the gap rounded to the centimetre like the
        // gaps list. The page reads closest[0] and closest[1] to place and label its dot for the
        // pair.
        pairs.push_back(
            {{"vessels", {pair.first, pair.second}},
             {"encounter", encounterPairs.count(pair) > 0},
             {"gaps", std::move(gaps)},
             {"closest", {JsonNumbers::Time(closestAt), std::round(closestGap * 100.0) / 100.0}}});
    }
    return pairs;
}

}  // namespace

// Builds the object the page script reads. Its keys scene, duration, mesh, statics, texts, bodies,
// encounters, overlaps and pairs are exactly the names the script uses, so renaming one breaks the
// page.
nlohmann::json ReplayPage::Data(const std::string& sceneName, double duration, const SceneWorld& world,
                                const RunRecorder& recorder, const EventJournal& journal) {
    nlohmann::json data;
    data["scene"] = sceneName;
    // The duration is rounded to the microsecond like every other time in the data. The page
    // treats anything below 1e-6 as 1e-6.
    data["duration"] = JsonNumbers::Time(duration);

    // The meshes' polygons over one shared vertex list, seen from above as (x, z).
    nlohmann::json vertices = nlohmann::json::array();
    nlohmann::json polygons = nlohmann::json::array();
    // Vertex ids are shared only within one mesh: remap starts fresh for each mesh, so two meshes
    // never merge a vertex even when their ids coincide.
    for (const auto& [name, mesh] : world.Meshes()) {
        std::map<int, int> remap;
        for (const Core::NavPolygon* polygon : mesh->GetPolygons()) {
            nlohmann::json indices = nlohmann::json::array();
            const auto& points = polygon->GetVertices();
            const auto& ids = polygon->GetVertexIndices();
            for (std::size_t i = 0; i < points.size(); ++i) {
                // A corner without an id, because the id list is shorter than the points or the id
                // is negative, always gets a vertex of its own that is never reused.
                const int id = i < ids.size() ? ids[i] : -1;
                // For example, when two polygons of one mesh share vertex id 7, the first appends
                // the vertex as index n and records 7 as n. The second finds 7 and pushes n again.
                auto found = id >= 0 ? remap.find(id) : remap.end();
                if (found == remap.end()) {
                    const int index = static_cast<int>(vertices.size());
                    // Only x and z are kept, the plane the page draws, and each is rounded by
                    // Measure.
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
            polygons.push_back(std::move(indices));
        }
    }
    // The mesh goes out as one vertex list with each polygon as a list of indexes into it; the
    // page draws it once per view and caches the layer.
    data["mesh"]["vertices"] = std::move(vertices);
    data["mesh"]["polygons"] = std::move(polygons);

    nlohmann::json statics = nlohmann::json::array();
    for (const PlacedObject& placed : world.Objects()) {
        const ObjectSpec& described = *placed.described;
        // Only objects that stand still and are drawn as boxes go here: those with no track whose
        // kind is buoy, entity or object.
        const bool fixed = described.track.empty() &&
                           (described.kind == ObjectKind::Buoy || described.kind == ObjectKind::Entity ||
                            described.kind == ObjectKind::Object);
        if (!fixed) {
            continue;
        }
        // An object given no size is drawn 2 m long and 2 m wide.
        const ObjectSize size = described.size.value_or(ObjectSize{2.0, 2.0, 0.0, 1.0});
        // The pose comes from the placed engine object at the moment Data runs, not from the
        // description.
        const OrloMathLib::Vec3d position = placed.object->GetRealPos();
        statics.push_back({{"name", described.name},
                           {"kind", ObjectKindName(described.kind)},
                           {"x", JsonNumbers::Measure(position.x)},
                           {"z", JsonNumbers::Measure(position.z)},
                           {"yaw", JsonNumbers::Measure(placed.object->GetRotYPR().x)},
                           {"length", size.length},
                           {"width", size.width}});
    }
    data["statics"] = std::move(statics);
    // The samples' command and state values are indexes into this text table.
    data["texts"] = recorder.Texts();

    nlohmann::json bodies = nlohmann::json::array();
    // Every traced body is written, vessel or not; the page tells bodies apart by kind and agent.
    for (const TracedBody& body : recorder.Bodies()) {
        nlohmann::json samples = nlohmann::json::array();
        for (const BodySample& s : body.samples) {
            // The order matters because the page reads samples by position: t at 0, x and z at 1
            // and 2, yaw at 3, speed at 4, target speed at 5, command and state text indexes at 6
            // and 7, and goal and goal count at 8 and 9.
            samples.push_back({s.t, s.x, s.z, s.yaw, s.speed, s.targetSpeed, s.command, s.state, s.goal,
                               s.goals, s.y, s.animation});
        }
        // The key "class" holds the vessel class, which the page reads as b["class"].
        nlohmann::json entry = {{"name", body.name},         {"kind", body.kind},
                                {"agent", body.isAgent},     {"configuration", body.configuration},
                                {"class", body.vesselClass}, {"length", body.length},
                                {"width", body.width}};
        entry["samples"] = std::move(samples);
        bodies.push_back(std::move(entry));
    }
    // Moved, not copied: the bodies' samples are the bulk of the data.
    data["bodies"] = std::move(bodies);
    // A long run has thousands of encounters: WriteHtml writes them one by one in this place.
    data["encounters"] = nlohmann::json::array();
    // Each overlap from when the hulls met to when they parted (the end of the run if they did not).
    nlohmann::json overlaps = nlohmann::json::array();
    for (const OverlapSpan& span : recorder.Overlaps()) {
        // An end below 0 marks a span still open when the run stopped; it is closed at duration,
        // so the page keeps its ring up to the end.
        overlaps.push_back({{"agents", {span.first, span.second}},
                            {"from", JsonNumbers::Time(span.start)},
                            {"to", JsonNumbers::Time(span.end < 0.0 ? duration : span.end)}});
    }
    data["overlaps"] = std::move(overlaps);
    // Pairs are chosen last, from the recorder's bodies and the journal's encounters,
    // independently of the lists written above.
    data["pairs"] = PlottedPairs(recorder, journal);
    return data;
}

// Builds the page as one string by calling WriteHtml with only the data.
std::string ReplayPage::Html(const nlohmann::json& data) {
    std::ostringstream page;
    WriteHtml(page, data);
    // Moving the stream out lets str() hand over its buffer instead of copying it, through the
    // C++20 rvalue overload.
    return std::move(page).str();
}

void ReplayPage::WriteHtml(std::ostream& out, const nlohmann::json& data, const EventJournal* journal) {
    // A string_view over the template lets its pieces be cut and written without copies.
    const std::string_view page = kPage;
    // Both markers must be in the template, and each is taken at its first occurrence.
    const std::size_t animalAt = page.find(kAnimalMarker);
    const std::size_t dataAt = page.find(kDataMarker);
    // The ends of the markers are where the template resumes after each replacement.
    const std::size_t animalEnd = animalAt + std::string_view(kAnimalMarker).size();
    const std::size_t dataEnd = dataAt + std::string_view(kDataMarker).size();
    // The data goes out as it is serialized: held as one string it cost up to three times its size
    // at the run's end while the string grew.
    const auto writeData = [&out, &data, journal] {
        // The library's serializer takes its output as a shared pointer, hence make_shared.
        // Finish, called after serializing, writes out any '<' still held.
        auto text = std::make_shared<ScriptSafeText>(out);
        // With a journal, the empty encounters array placed by Data is filled here. Each record is
        // turned into JSON only as it is written, so the whole list is never in memory at once. An
        // indent of -1 keeps the output compact.
        if (journal) {
            // The reference into the journal's list is held for the whole write, and element i is
            // built from encounters[i] when its turn comes.
            const std::vector<EncounterRecord>& encounters = journal->Encounters();
            WriteJsonStreaming(text, data, -1, "encounters", encounters.size(), [&](std::size_t i) {
                return nlohmann::json(journal->EncounterJson(encounters[i]));
            });
        } else {
            // Without a journal the data is written compact, through the same escaping adapter,
            // with bytes that are not UTF-8 replaced as DumpJson would.
            nlohmann::detail::serializer<nlohmann::json> serializer(text, ' ',
                                                                    nlohmann::json::error_handler_t::replace);
            serializer.dump(data, false, false, 0);
        }
        text->Finish();
    };
    // The markers may come in either order, and the branch keeps the output in template order. In
    // the template above, the data block comes before the main script that holds the animal
    // marker, so the second branch runs.
    if (animalAt < dataAt) {
        // Writes the template up to the animal marker, the animal script, then the template up to
        // the data marker; the data follows.
        out << page.substr(0, animalAt) << AnimalReplay::Script()
            << page.substr(animalEnd, dataAt - animalEnd);
        writeData();
        out << page.substr(dataEnd);
    } else {
        out << page.substr(0, dataAt);
        writeData();
        // After the data come the template up to the animal marker, the animal script and the rest
        // of the page.
        out << page.substr(dataEnd, animalAt - dataEnd) << AnimalReplay::Script() << page.substr(animalEnd);
    }
}

}  // namespace Seasim
