#pragma once

// Decides, frame by frame, how the key light's shadow map is brought up to date without drawing
// every caster again. Casters that stand still are drawn once into a map of their own; the few
// that move are drawn each frame on top of a copy of it. A depth map is the nearest depth per
// texel, so still map plus movers is exactly the map of every caster drawn together.
//
// A caster is known by a key made from what decides its depth (its mesh, the mesh's version and
// where it stands), so a caster that moved is a new key and the old one is gone. Keys are matched
// as a multiset: two casters that are the same mesh at the same place are two entries.
//
// Plain bookkeeping, no GL: the scene pass does the drawing it is told to.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class ShadowCasterTracker {
public:
    struct Caster {
        std::uint64_t key = 0;
        std::size_t index = 0; // where the caster is in the frame's draw list
    };

    struct Plan {
        // Draw the whole still map again, from `still`.
        bool redrawStill = false;
        // Or mend it where it changed: clear and draw again, from `still`, the texels of the
        // casters that left it (`leftStill`, by key: they are no longer in the frame) and of
        // those that joined it (`joinedStill`, also in `still`).
        bool updateStill = false;
        std::vector<std::size_t> still;
        std::vector<std::uint64_t> leftStill;
        std::vector<std::size_t> joinedStill;
        // Restore the copy of the still map and draw `moving` on it.
        bool redrawMoving = false;
        std::vector<std::size_t> moving;
        // Whether the frame's shadows come from the copy (some casters move) or the still map.
        bool useMovingMap = false;
    };

    // Casters that have stood still this many frames are folded back into the still map (one
    // full draw), so the set drawn every frame stays small.
    static constexpr int kFoldAfterStillFrames = 30;

    // Whether `casters` (in draw order) are exactly last frame's: then nothing is drawn at all.
    [[nodiscard]] bool SameAsLastFrame(const std::vector<Caster>& casters) const;
    // `layoutChanged`: the light's projection or the map's size is not the one the maps were
    // drawn with, so the whole still map must be drawn again whatever moved.
    const Plan& Update(const std::vector<Caster>& casters, bool layoutChanged);
    // Forgets everything; the next Update draws the still map from every caster.
    void Reset();

private:
    // Splits `sorted` (by key) into the entries matched in `reference` (sorted) and the rest.
    // Returns whether `reference` holds keys that `sorted` does not.
    static bool Split(const std::vector<Caster>& sorted, const std::vector<std::uint64_t>& reference,
        std::vector<std::size_t>& matched, std::vector<std::uint64_t>& matchedKeys,
        std::vector<std::size_t>& unmatched, std::vector<std::uint64_t>& unmatchedKeys);
    void DrawAllAsStill(const std::vector<Caster>& sorted);
    // The still map becomes the given casters (keys sorted, indices alongside), mended where
    // casters left or joined it. Takes `newStillKeys`.
    void MendStill(const std::vector<std::size_t>& stillIndices, std::vector<std::uint64_t>& newStillKeys);

    bool started = false;
    int stillFrames = 0;
    std::vector<std::uint64_t> lastKeys; // last frame's keys in draw order
    std::vector<std::uint64_t> lastSorted; // the same, sorted
    std::vector<std::uint64_t> stillKeys; // what the still map holds, sorted
    std::vector<std::uint64_t> movingKeys; // what is drawn on the copy, sorted
    std::vector<Caster> sorted;
    std::vector<Caster> stillCasters;
    std::vector<std::uint64_t> scratchKeys;
    std::vector<std::uint64_t> movingScratch;
    std::vector<std::size_t> scratchIndices;
    Plan plan;
};

} // namespace platform
