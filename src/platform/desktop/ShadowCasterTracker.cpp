/*
 * Sorts a frame's casters by key and works out which belong in the still map and which are drawn
 * over it. An unchanged frame leaves Update early; otherwise Split compares the casters with what
 * the still map holds, and the still map is mended or redrawn only when stale or when the layout
 * changed. stillKeys and movingKeys describe the maps as they are once the plan is drawn, so each
 * plan must be carried out before the next Update overwrites it.
 */
#include "platform/desktop/ShadowCasterTracker.h"

#include <algorithm>
#include <iterator>

namespace platform {

bool ShadowCasterTracker::SameAsLastFrame(const std::vector<Caster>& casters) const
{
    if (!started || casters.size() != lastKeys.size()) {
        return false;
    }
    for (std::size_t i = 0; i < casters.size(); ++i) {
        if (casters[i].key != lastKeys[i]) {
            return false;
        }
    }
    return true;
}

void ShadowCasterTracker::Reset()
{
    started = false;
    stillFrames = 0;
    lastKeys.clear();
    lastSorted.clear();
    stillKeys.clear();
    movingKeys.clear();
}

// Walks both sorted lists once, each reference entry matching at most one caster. Casters 3, 5, 5,
// 8 against reference 3, 5, 9 match 3 and one 5; the other 5 and the 8 are unmatched, and the
// leftover 9 makes it return true.
bool ShadowCasterTracker::Split(const std::vector<Caster>& sortedCasters,
    const std::vector<std::uint64_t>& reference, std::vector<std::size_t>& matched,
    std::vector<std::uint64_t>& matchedKeys, std::vector<std::size_t>& unmatched,
    std::vector<std::uint64_t>& unmatchedKeys)
{
    matched.clear();
    matchedKeys.clear();
    unmatched.clear();
    unmatchedKeys.clear();
    bool referenceHasMore = false;
    std::size_t r = 0;
    for (const Caster& caster : sortedCasters) {
        while (r < reference.size() && reference[r] < caster.key) {
            referenceHasMore = true;
            ++r;
        }
        if (r < reference.size() && reference[r] == caster.key) {
            matched.push_back(caster.index);
            matchedKeys.push_back(caster.key);
            ++r;
        } else {
            unmatched.push_back(caster.index);
            unmatchedKeys.push_back(caster.key);
        }
    }
    return referenceHasMore || r < reference.size();
}

// Puts every caster in the still map and leaves no movers; it needs no previous state, so it
// serves the first frame and frames where nothing matched.
void ShadowCasterTracker::DrawAllAsStill(const std::vector<Caster>& sortedCasters)
{
    plan.redrawStill = true;
    plan.updateStill = false;
    plan.still.clear();
    stillKeys.clear();
    for (const Caster& caster : sortedCasters) {
        plan.still.push_back(caster.index);
        stillKeys.push_back(caster.key);
    }
    plan.moving.clear();
    movingKeys.clear();
    started = true;
}

// With old still keys 2, 4, 6 and new ones 2, 6, 7, joinedStill gets the index of 7 and leftStill
// gets key 4.
void ShadowCasterTracker::MendStill(
    const std::vector<std::size_t>& stillIndices, std::vector<std::uint64_t>& newStillKeys)
{
    // `newStillKeys` is sorted, `stillIndices` in the same order.
    stillCasters.clear();
    for (std::size_t i = 0; i < stillIndices.size(); ++i) {
        stillCasters.push_back({newStillKeys[i], stillIndices[i]});
    }
    std::vector<std::size_t> kept;
    std::vector<std::uint64_t> keptKeys;
    std::vector<std::uint64_t> joinedKeys;
    (void)Split(stillCasters, stillKeys, kept, keptKeys, plan.joinedStill, joinedKeys);
    // What the old still map held and the new one does not.
    plan.leftStill.clear();
    std::set_difference(stillKeys.begin(), stillKeys.end(), keptKeys.begin(), keptKeys.end(),
        std::back_inserter(plan.leftStill));
    plan.still = stillIndices;
    plan.updateStill = !plan.leftStill.empty() || !plan.joinedStill.empty();
    // Swapped only now, since both comparisons above need the old keys; the caller's vector is
    // left holding those.
    stillKeys.swap(newStillKeys);
}

const ShadowCasterTracker::Plan& ShadowCasterTracker::Update(
    const std::vector<Caster>& casters, bool layoutChanged)
{
    plan.redrawStill = false;
    plan.updateStill = false;
    plan.redrawMoving = false;
    plan.still.clear();
    plan.leftStill.clear();
    plan.joinedStill.clear();
    plan.moving.clear();

    if (!layoutChanged && SameAsLastFrame(casters)) {
        // Nothing moved since last frame: both maps are up to date. Movers that have come to
        // rest for long enough join the still map, so later frames draw only new movers.
        if (++stillFrames >= kFoldAfterStillFrames && !movingKeys.empty()) {
            std::vector<std::size_t> all;
            std::vector<std::uint64_t> allKeys;
            // This list was kept from the last frame that got past the early return, whose keys
            // match this one.
            for (const Caster& caster : sorted) {
                all.push_back(caster.index);
                allKeys.push_back(caster.key);
            }
            MendStill(all, allKeys);
            movingKeys.clear();
        }
        plan.useMovingMap = !movingKeys.empty();
        return plan;
    }
    stillFrames = 0;
    sorted = casters;
    std::sort(sorted.begin(), sorted.end(), [](const Caster& a, const Caster& b) { return a.key < b.key; });

    if (!started) {
        DrawAllAsStill(sorted);
    } else {
        // Whatever the still map lacks goes to plan.moving; stale means the map shows a key no
        // longer present.
        const bool stale = Split(sorted, stillKeys, scratchIndices, scratchKeys, plan.moving, movingScratch);
        if (stale || layoutChanged) {
            // The still map shows a caster that has moved or gone (or was drawn for another
            // projection): it becomes what has not changed since last frame, and the rest moves.
            std::vector<std::uint64_t> newStillKeys;
            // Refills plan.moving, which Split clears first; a former mover whose key matches last
            // frame's now joins the still map.
            Split(sorted, lastSorted, scratchIndices, newStillKeys, plan.moving, movingKeys);
            if (scratchIndices.empty()) {
                DrawAllAsStill(sorted);
            } else {
                if (layoutChanged) {
                    plan.redrawStill = true;
                    plan.still = scratchIndices;
                    stillKeys.swap(newStillKeys);
                } else {
                    MendStill(scratchIndices, newStillKeys);
                }
                // The copy comes from a still map that is changing, so movers are redrawn even
                // when their own keys did not change.
                plan.redrawMoving = !plan.moving.empty();
            }
        } else if (movingScratch != movingKeys) {
            // The still map holds; only the movers changed.
            movingKeys.swap(movingScratch);
            plan.redrawMoving = !plan.moving.empty();
        } else {
            // The moving map already shows these casters, so none needs drawing.
            plan.moving.clear();
        }
    }
    lastKeys.clear();
    for (const Caster& caster : casters) {
        lastKeys.push_back(caster.key);
    }
    lastSorted.clear();
    for (const Caster& caster : sorted) {
        lastSorted.push_back(caster.key);
    }
    plan.useMovingMap = !movingKeys.empty();
    return plan;
}

} // namespace platform
