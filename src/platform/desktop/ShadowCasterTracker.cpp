#include "platform/desktop/ShadowCasterTracker.h"

#include <algorithm>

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

void ShadowCasterTracker::DrawAllAsStill(const std::vector<Caster>& sortedCasters)
{
    plan.redrawStill = true;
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

const ShadowCasterTracker::Plan& ShadowCasterTracker::Update(
    const std::vector<Caster>& casters, bool layoutChanged)
{
    plan.redrawStill = false;
    plan.redrawMoving = false;
    plan.still.clear();
    plan.moving.clear();

    if (!layoutChanged && SameAsLastFrame(casters)) {
        // Nothing moved since last frame: both maps are up to date. Movers that have come to
        // rest for long enough join the still map, so later frames draw only new movers.
        if (++stillFrames >= kFoldAfterStillFrames && !movingKeys.empty()) {
            sorted = casters;
            std::sort(
                sorted.begin(), sorted.end(), [](const Caster& a, const Caster& b) { return a.key < b.key; });
            DrawAllAsStill(sorted);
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
        const bool stale = Split(sorted, stillKeys, scratchIndices, scratchKeys, plan.moving, movingScratch);
        if (stale || layoutChanged) {
            // The still map shows a caster that has moved or gone (or was drawn for another
            // projection): draw it again from what has not changed since last frame, and treat
            // the rest as moving.
            Split(sorted, lastSorted, plan.still, stillKeys, plan.moving, movingKeys);
            if (plan.still.empty()) {
                DrawAllAsStill(sorted);
            } else {
                plan.redrawStill = true;
                plan.redrawMoving = !plan.moving.empty();
            }
        } else if (movingScratch != movingKeys) {
            // The still map holds; only the movers changed.
            movingKeys.swap(movingScratch);
            plan.redrawMoving = !plan.moving.empty();
        } else {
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
