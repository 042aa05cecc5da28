#include "platform/desktop/GlVertexAttribute.h"

#include "platform/desktop/GlHeaders.h"

#include <cstdint>

namespace platform {

void FloatAttribute(unsigned index, int components, std::size_t stride, std::size_t offset)
{
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(
        index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), GlBufferOffset(offset));
}

const void* GlBufferOffset(std::size_t bytes) noexcept
{
    // The API's own convention for offsets, so the cast cannot be avoided.
    return reinterpret_cast<const void*>(
        static_cast<std::uintptr_t>(bytes)); // NOLINT(performance-no-int-to-ptr)
}

} // namespace platform
