#pragma once

// Interleaved float vertex attributes and buffer offsets, the way the scene pass, the UI pass and
// the mesh cache lay out their vertex arrays. GL takes byte offsets into the bound buffer as
// pointers; this is the one place that turns one into the other.

#include <cstddef>

namespace platform {

// Enables attribute `index` of the bound vertex array: `components` floats at byte `offset`
// within a vertex of `stride` bytes in the bound array buffer.
void FloatAttribute(unsigned index, int components, std::size_t stride, std::size_t offset);

// A byte offset into the bound buffer in the form GL's draw and attribute calls take it.
[[nodiscard]] const void* GlBufferOffset(std::size_t bytes) noexcept;

} // namespace platform
