#pragma once

// A small identity per C++ type, so that finding components of a type needs no RTTI: every type
// gets the address of its own static tag.

#include <cstdint>

namespace platform {

using TypeId = const void*;

namespace detail {
template <class T> struct TypeTag {
    static constexpr char tag = 0;
};
} // namespace detail

template <class T> [[nodiscard]] constexpr TypeId TypeIdOf() noexcept
{
    return &detail::TypeTag<T>::tag;
}

} // namespace platform
