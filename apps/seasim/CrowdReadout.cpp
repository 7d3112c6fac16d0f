/*
 * Picks the crowd mains out of the script's mains and follows their NPCs through the run. After
 * each frame, AfterFrame updates one Watched entry per NPC: arrivals, stuck and rescued flags,
 * reset counts and the deepest overlap so far. Sample writes trace records through the recorder
 * and keeps centimetre samples for the replay. Figures, ToJson, Table, CheckExpectations and
 * ReplayData only read what those calls gathered. Watch must come first, because only watched
 * mains are visited. The npcs maps are keyed by pointer, so per-NPC output follows address order,
 * not spawn order.
 */
#include "CrowdReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CrowdScene.h"
#include "RunRecorder.h"
#include "SceneWorld.h"
#include "aimain/crowd/AIMainCrowd.h"
#include "aimain/crowd/DrowningNPC.h"
#include "aimain/crowd/NPCPathFollower.h"

namespace Seasim {
namespace {

// Rounds to six decimals, e.g. 1.23456789 becomes 1.234568.
double Round6(double value) {
    return std::round(value * 1e6) / 1e6;
}

// Stuck detection applies only in these two moving states; in any other state a person's progress
// point is simply reset each frame.
bool Following(const NPC* npc) {
    const int state = npc->GetNPCPathFollower()->GetState();
    return state == PathFollower::kMoveThroughRegion || state == PathFollower::kMoveToGoal;
}

}  // namespace

// The index counts crowd mains only. A main keeps the name of its position in the list, e.g. the
// second crowd main is always crowd2, even when Watch is called again with the same list. A main
// already watched is not added twice.
void CrowdReadout::Watch(const std::vector<AIMainBase*>& mains) {
    int index = 0;
    for (AIMainBase* main : mains) {
        auto* crowd = dynamic_cast<AIMainCrowd*>(main);
        if (crowd == nullptr) {
            continue;
        }
        // Incremented before the duplicate check, so a known main still takes up its number.
        ++index;
        const bool known = std::any_of(_watched.begin(), _watched.end(),
                                       [crowd](const Crowd& watched) { return watched.main == crowd; });
        if (!known) {
            Crowd watched;
            watched.main = crowd;
            watched.name = "crowd" + std::to_string(index);
            watched.figures.main = watched.name;
            _watched.push_back(std::move(watched));
        }
    }
}

// Prefers the name CrowdScene gave the objects it spawned; an empty name means another source made
// the object, so the world's name is used.
std::string CrowdReadout::NameOf(const NPC* npc) const {
    const std::string spawned = _crowds.NameOf(npc->Get3DObject());
    return spawned.empty() ? _world.NameOf(npc->Get3DObject()) : spawned;
}

void CrowdReadout::AfterFrame(double t, double /*dt*/) {
    for (Crowd& crowd : _watched) {
        for (unsigned i = 0; i < crowd.main->GetAgentsCount(); ++i) {
            const NPC* npc = crowd.main->AtNPC(i);
            // A new entry gets its progress point only on the first frame the NPC is seen; seenAt
            // marks every NPC present this frame for the pruning below.
            auto [entry, added] = crowd.npcs.try_emplace(npc);
            Watched& watched = entry->second;
            watched.seenAt = t;
            if (added) {
                watched.npc = npc;
                watched.progressAt = t;
                watched.progressFrom = npc->GetPosition();
            }
            const NPCPathFollower* follower = npc->GetNPCPathFollower();
            // An arrival is the Idle state entered from MoveToGoal. The arrived flag keeps last
            // frame's value of that condition. If a follower stays Idle with MoveToGoal as its
            // previous state for three frames, that counts as one arrival, not three.
            if (follower->GetState() == PathFollower::kIdle &&
                follower->GetPreviousState() == PathFollower::kMoveToGoal && !watched.arrived) {
                ++watched.arrivals;
                ++crowd.figures.arrivals;
            }
            watched.arrived = follower->GetState() == PathFollower::kIdle &&
                              follower->GetPreviousState() == PathFollower::kMoveToGoal;
            // Progress means 0.1 m of horizontal movement from progressFrom. For example, a person
            // following a path who moves only 0.05 m over 10 s becomes stuck. The stuck flag is
            // never cleared, so each person adds at most one.
            if (!Following(npc) || (npc->GetPosition() - watched.progressFrom).HorizontalLength() >= 0.1f) {
                watched.progressAt = t;
                watched.progressFrom = npc->GetPosition();
            } else if (t - watched.progressAt >= kStuckSeconds && !watched.stuck) {
                watched.stuck = true;
                ++crowd.figures.stuck;
            }
            // Only DrowningNPC people can be rescued, and each is counted once.
            if (const auto* person = dynamic_cast<const DrowningNPC*>(npc);
                person != nullptr && person->IsRescued() && !watched.rescued) {
                watched.rescued = true;
                ++crowd.figures.rescued;
            }
            // Adds only the resets since the last frame; lastResets starts at 0, so the first
            // frame adds the NPC's whole count.
            crowd.figures.resets += npc->GetResetCount() - watched.lastResets;
            watched.lastResets = npc->GetResetCount();
        }
        // People taken out of the crowd are forgotten.
        std::erase_if(crowd.npcs, [t](const auto& entry) { return entry.second.seenAt != t; });
        // The peak agent count over the run, not the current one.
        crowd.figures.npcs = std::max<long>(crowd.figures.npcs, crowd.main->GetAgentsCount());
        MeasureOverlaps(crowd, t);
    }
}

void CrowdReadout::MeasureOverlaps(Crowd& crowd, double t) {
    // Sorted along x, each person is compared with those less than two largest radii further on.
    std::vector<const NPC*>& order = _order;
    order.clear();
    float widest = 0.0f;
    for (unsigned i = 0; i < crowd.main->GetAgentsCount(); ++i) {
        order.push_back(crowd.main->AtNPC(i));
        widest = std::max(widest, order.back()->GetRadius());
    }
    std::sort(order.begin(), order.end(),
              [](const NPC* a, const NPC* b) { return a->GetPosition().x < b->GetPosition().x; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const OrloMathLib::Vec3& a = order[i]->GetPosition();
        for (std::size_t j = i + 1; j < order.size() && order[j]->GetPosition().x - a.x < 2.0f * widest;
             ++j) {
            const OrloMathLib::Vec3& b = order[j]->GetPosition();
            // Pairs more than 1 m apart in height are skipped, so people on different levels do
            // not overlap.
            if (std::fabs(a.y - b.y) > 1.0f) {
                continue;
            }
            // Radii 0.3 and 0.25 at 0.45 m apart give an overlap of 0.10 and a share of 0.10 /
            // 0.25 = 0.4. Because deepestOverlap starts at 0, touching or separate pairs are never
            // recorded.
            const double overlap = order[i]->GetRadius() + order[j]->GetRadius() - (a - b).HorizontalLength();
            if (overlap > crowd.figures.deepestOverlap) {
                crowd.figures.deepestOverlap = overlap;
                crowd.figures.deepestOverlapShare =
                    overlap / std::min(order[i]->GetRadius(), order[j]->GetRadius());
                crowd.figures.deepestOverlapAt = t;
            }
        }
    }
}

// Each NPC is sampled at most once per sample_every of its block. An NPC with no block has an
// interval of 0 and is sampled on every call.
void CrowdReadout::Sample(double t) {
    for (Crowd& crowd : _watched) {
        for (unsigned i = 0; i < crowd.main->GetAgentsCount(); ++i) {
            NPC* npc = crowd.main->AtNPC(i);
            // operator[] makes an entry for an NPC not seen yet; its sampledAt of -1e9 makes it
            // due at once.
            Watched& watched = crowd.npcs[npc];
            const auto origin = _crowds.Origins().find(npc);
            const double every = origin != _crowds.Origins().end() ? origin->second->sampleEvery : 0.0;
            // The 1e-9 slack keeps accumulated time error from skipping a due sample. With
            // sample_every 0.5, a gap of 0.4999999999 still counts as due.
            if (t - watched.sampledAt < every - 1e-9) {
                continue;
            }
            watched.sampledAt = t;
            const OrloMathLib::Vec3& p = npc->GetPosition();
            const OrloMathLib::Vec3& h = npc->GetHeading();
            const int animation = npc->GetAnimationState();
            const int state = npc->GetNPCPathFollower()->GetState();
            nlohmann::ordered_json record;
            record["t"] = Round6(t);
            const std::string name = NameOf(npc);
            record["agent"] = name;
            record["kind"] = "npc";
            record["main"] = crowd.name;
            record["x"] = Round6(p.x);
            record["y"] = Round6(p.y);
            record["z"] = Round6(p.z);
            record["radius"] = Round6(npc->GetRadius());
            // A person who is not walking is recorded with speed 0, whatever GetSpeed holds.
            record["speed"] = Round6(npc->IsWalking() ? npc->GetSpeed() : 0.0);
            record["state"] = PathFollower::GetStateName(state);
            record["animation"] = animation;
            record["detail"] = npc->GetDetailLevel();
            record["resets"] = npc->GetResetCount();
            _recorder.WriteTraceRecord(name, t, record);
            watched.npc = npc;
            // The replay needs centimetres.
            const auto cm = [](double value) { return std::round(value * 100.0) / 100.0; };
            // Heading is atan2(h.x, h.z), in radians, rounded like the lengths. The array order
            // must match the one ReplayData documents.
            watched.samples.push_back({Round6(t), cm(p.x), cm(p.z), cm(std::atan2(h.x, h.z)),
                                       cm(npc->GetRadius()), static_cast<double>(state),
                                       cm(npc->IsWalking() ? npc->GetSpeed() : 0.0),
                                       static_cast<double>(animation)});
        }
    }
}

// notArrived is worked out on each call rather than stored: people still watched with no arrival
// whose follower has not finished.
std::vector<CrowdFigures> CrowdReadout::Figures() const {
    std::vector<CrowdFigures> all;
    for (const Crowd& crowd : _watched) {
        CrowdFigures figures = crowd.figures;
        for (const auto& [npc, watched] : crowd.npcs) {
            if (watched.arrivals == 0 && !npc->GetNPCPathFollower()->IsFinished()) {
                figures.notArrived.push_back(npc);
            }
        }
        all.push_back(figures);
    }
    return all;
}

// Only the number of people who did not arrive is written, not the people themselves.
nlohmann::ordered_json CrowdReadout::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CrowdFigures& figures : Figures()) {
        nlohmann::ordered_json entry;
        entry["main"] = figures.main;
        entry["npcs"] = figures.npcs;
        entry["arrivals"] = figures.arrivals;
        entry["stuck"] = figures.stuck;
        entry["resets"] = figures.resets;
        entry["rescued"] = figures.rescued;
        entry["deepest_overlap_m"] = Round6(figures.deepestOverlap);
        entry["deepest_overlap_share"] = Round6(figures.deepestOverlapShare);
        entry["deepest_overlap_at"] = Round6(figures.deepestOverlapAt);
        entry["not_arrived"] = static_cast<long>(figures.notArrived.size());
        list.push_back(entry);
    }
    return list;
}

// A share of 0.4 prints as "40 %". A line longer than 255 characters is cut short by snprintf.
std::string CrowdReadout::Table() const {
    std::string text;
    for (const CrowdFigures& figures : Figures()) {
        char line[256];
        std::snprintf(
            line, sizeof(line),
            "%s: %ld NPCs, %ld arrivals, %ld stuck, %ld resets, deepest overlap %.3f m (%.0f %% of the "
            "smaller radius)\n",
            figures.main.c_str(), figures.npcs, figures.arrivals, figures.stuck, figures.resets,
            figures.deepestOverlap, 100.0 * figures.deepestOverlapShare);
        text += line;
    }
    return text;
}

// Missing arrivals are grouped per block and name the first missing person. The stuck count and
// overlap share belong to the whole crowd main, so every block with people in that main is checked
// against the combined figures. Blocks are found only through NPCs still watched. A negative limit
// turns a check off.
std::vector<std::string> CrowdReadout::CheckExpectations() const {
    std::vector<std::string> failures;
    for (const Crowd& crowd : _watched) {
        std::map<const CrowdBlock*, std::vector<std::string>> missing;
        for (const auto& [npc, watched] : crowd.npcs) {
            const auto origin = _crowds.Origins().find(npc);
            if (origin == _crowds.Origins().end()) {
                continue;
            }
            const CrowdBlock* block = origin->second;
            if (block->expectAllArrive && watched.arrivals == 0 && !npc->GetNPCPathFollower()->IsFinished()) {
                missing[block].push_back(NameOf(npc));
            }
        }
        // Each names list holds at least one name, because an entry is created only by a
        // push_back.
        for (const auto& [block, names] : missing) {
            failures.push_back(block->jsonPath + ": " + std::to_string(names.size()) +
                               " did not arrive (first " + names.front() + ")");
        }
        std::vector<const CrowdBlock*> blocks;
        for (const auto& [npc, watched] : crowd.npcs) {
            const auto origin = _crowds.Origins().find(npc);
            if (origin != _crowds.Origins().end() &&
                std::find(blocks.begin(), blocks.end(), origin->second) == blocks.end()) {
                blocks.push_back(origin->second);
            }
        }
        for (const CrowdBlock* each : blocks) {
            const CrowdBlock& block = *each;
            if (block.expectMaxStuck >= 0 && crowd.figures.stuck > block.expectMaxStuck) {
                failures.push_back(block.jsonPath + ": " + std::to_string(crowd.figures.stuck) +
                                   " stuck, at most " + std::to_string(block.expectMaxStuck) + " expected");
            }
            if (block.expectMaxOverlapShare >= 0.0 &&
                crowd.figures.deepestOverlapShare > block.expectMaxOverlapShare) {
                char line[200];
                std::snprintf(line, sizeof(line),
                              "%s: deepest overlap %.3f of the smaller radius, at most %.3f expected",
                              block.jsonPath.c_str(), crowd.figures.deepestOverlapShare,
                              block.expectMaxOverlapShare);
                failures.push_back(line);
            }
        }
    }
    return failures;
}

// One entry per NPC still watched; the samples of people taken out of the crowd went with their
// entries.
nlohmann::json CrowdReadout::ReplayData() const {
    nlohmann::json people = nlohmann::json::array();
    for (const Crowd& crowd : _watched) {
        for (const auto& [npc, watched] : crowd.npcs) {
            nlohmann::json samples = nlohmann::json::array();
            for (const auto& s : watched.samples) {
                samples.push_back({s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]});
            }
            people.push_back({{"name", NameOf(npc)}, {"main", crowd.name}, {"samples", samples}});
        }
    }
    return people;
}

}  // namespace Seasim
