/*
 * Supplies the replay page's animal drawing as JavaScript in a raw string. Its functions read a
 * body's kind, name and samples, and a pose's position, yaw and sample array s. They draw with
 * ctx, view, now, data and toScreen, which the script uses without defining. s[7] indexes
 * data.texts for the state name, s[4] is speed, s[10] height and s[11] the animation code.
 */
#include "AnimalReplay.h"

namespace Seasim {

// Returns the same static text on every call; the pointer refers to a string literal and is never
// freed.
const char* AnimalReplay::Script() {
    // Whales are ellipses shaded by depth clamped to 25 m: shade 170 at the surface, 114 at 10 m,
    // 30 at 25 m, with a red outline when Fleeing. Code 1 adds a ring; codes 2 and up add a disc
    // showing the letter of "PTSB" at code − 2. A gull counts as in the air in an airborne state,
    // unless a Land state already plays code 6 or higher. Otherwise it is on water in a water
    // state or at code 6, and on an object in any other state.
    return R"SCRIPT(
const whaleAnimations = ["swim", "blow", "pectoral-fin slap", "tail slap", "spy hop", "breach"];
const gullAnimations = ["idle in water", "look around in water", "swim", "take off from water", "fly", "glide",
  "touch down on water", "touch down on an object", "idle", "look around", "sit down", "sit",
  "look around seated", "stand up", "take off from an object", "walk"];
const gullAirborne = ["FlyUpFromWater", "Fly", "Glide", "LandInWater", "Land"];
const gullOnWater = ["IdleInWater", "IdleLookAroundInWater", "Swim"];
function isAnimal(b) { return b.kind === "whale" || b.kind === "gull"; }
// A gull's whole track would hide its perch under loops: it shows only the last seconds of flight.
function showsTrack(b) { return b.kind !== "gull"; }
function drawRecentTrail(b, seconds) {
  ctx.strokeStyle = "rgba(255,255,255,0.6)"; ctx.lineWidth = 1; ctx.beginPath();
  let started = false;
  for (const s of b.samples) {
    if (s[0] < now - seconds) continue;
    if (s[0] > now) break;
    const [sx, sy] = toScreen(s[1], s[2]);
    if (started) ctx.lineTo(sx, sy); else { ctx.moveTo(sx, sy); started = true; }
  }
  ctx.stroke();
}
function animalState(p) { return p.s[7] >= 0 ? data.texts[p.s[7]] : ""; }
function animalHeight(b, p) { return p.s.length > 10 ? p.s[10] : 0; }
// Where a gull is: "air", "water" or "object" (standing or sitting on it).
function gullPlace(p) {
  const state = animalState(p);
  if (gullAirborne.includes(state) && !(state.startsWith("Land") && p.s[11] >= 6)) return "air";
  return gullOnWater.includes(state) || p.s[11] === 6 ? "water" : "object";
}
function drawAnimal(b, p) {
  const [sx, sy] = toScreen(p.x, p.z);
  const fx = -Math.sin(p.yaw), fz = Math.cos(p.yaw);
  const code = p.s.length > 11 ? p.s[11] : -1;
  if (b.kind === "whale") {
    // Shade by depth: pale just under the surface, dark at 25 m.
    const depth = Math.min(Math.max(-animalHeight(b, p), 0), 25) / 25;
    const shade = Math.round(170 - 140 * depth);
    const length = Math.max(15 * view.scale, 10), width = Math.max(4 * view.scale, 4);
    ctx.save(); ctx.translate(sx, sy); ctx.rotate(Math.atan2(-fz, fx));
    ctx.beginPath(); ctx.ellipse(0, 0, length / 2, width / 2, 0, 0, 2 * Math.PI);
    ctx.fillStyle = "rgb(" + Math.round(shade * 0.6) + "," + Math.round(shade * 0.7) + "," + shade + ")"; ctx.fill();
    ctx.strokeStyle = animalState(p) === "Fleeing" ? "#d00" : "#012"; ctx.lineWidth = animalState(p) === "Fleeing" ? 2 : 1; ctx.stroke();
    ctx.restore();
    if (code === 1) {  // blow: a spout ring
      ctx.strokeStyle = "#fff"; ctx.lineWidth = 2; ctx.beginPath(); ctx.arc(sx, sy, width + 4, 0, 2 * Math.PI); ctx.stroke();
    } else if (code >= 2) {  // a display: marked with its letter
      ctx.fillStyle = "#f80"; ctx.beginPath(); ctx.arc(sx, sy - width - 6, 6, 0, 2 * Math.PI); ctx.fill();
      ctx.fillStyle = "#000"; ctx.font = "bold 9px sans-serif"; ctx.fillText("PTSB"[code - 2], sx - 3, sy - width - 3);
    }
    ctx.fillStyle = "#123"; ctx.font = "11px sans-serif"; ctx.fillText(b.name, sx + 8, sy + 12);
    return;
  }
  const place = gullPlace(p), size = Math.max(1.5 * view.scale, 4);
  if (place === "air") {
    drawRecentTrail(b, 15);
    // Wings spread: a V pointing the way it flies, its shadow below it.
    const rx = Math.cos(p.yaw), rz = Math.sin(p.yaw);
    for (const [dx, dy, colour] of [[3, 3, "rgba(0,0,0,0.25)"], [0, 0, "#fff"]]) {
      ctx.strokeStyle = colour; ctx.lineWidth = 2; ctx.beginPath();
      ctx.moveTo(sx + dx + (-fx - rx) * size, sy + dy - (-fz - rz) * size);
      ctx.lineTo(sx + dx + fx * size * 0.5, sy + dy - fz * size * 0.5);
      ctx.lineTo(sx + dx + (-fx + rx) * size, sy + dy - (-fz + rz) * size);
      ctx.stroke();
    }
  } else {
    ctx.fillStyle = "#fff"; ctx.strokeStyle = place === "water" ? "#26a" : "#842"; ctx.lineWidth = 1.5;
    ctx.beginPath(); ctx.arc(sx, sy, size * 0.6, 0, 2 * Math.PI); ctx.fill(); ctx.stroke();
  }
  if (view.scale > 2) { ctx.fillStyle = "#123"; ctx.font = "10px sans-serif"; ctx.fillText(b.name, sx + 6, sy - 6); }
}
function describeAnimal(b, p) {
  const code = p.s.length > 11 ? p.s[11] : -1, names = b.kind === "whale" ? whaleAnimations : gullAnimations;
  return [b.name + " (" + b.kind + ")", "state: " + (animalState(p) || "-"),
          "animation: " + (code >= 0 ? code + " " + (names[code] || "") : "-"),
          (b.kind === "gull" ? "on: " + gullPlace(p) + ", " : "") + "height: " + animalHeight(b, p).toFixed(1) + " m",
          "speed: " + p.s[4].toFixed(2) + " m/s"].join("\n");
}
)SCRIPT";
}

}  // namespace Seasim
