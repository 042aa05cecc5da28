#pragma once

// Ref<T>: the one way to keep hold of a node or component across frames. It reads as null once
// the object has been removed (at the end of the frame in which Remove() was called), so a
// delayed step can ask "is it still there?" instead of touching freed memory.

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

// Shared between an object and every Ref to it; the object clears it when it goes.
struct Liveness {
    bool alive = true;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    Ref(T* target)
        : object(target)
        , life(target != nullptr ? target->LifeToken() : nullptr)
    {
    }
    Ref(T& target)
        : object(&target)
        , life(target.LifeToken())
    {
    }

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : object(other.Get())
        , life(other.Get() != nullptr ? other.Token() : nullptr)
    {
    }

    [[nodiscard]] T* Get() const noexcept { return life != nullptr && life->alive ? object : nullptr; }
    [[nodiscard]] bool IsAlive() const noexcept { return Get() != nullptr; }
    explicit operator bool() const noexcept { return IsAlive(); }

    T* operator->() const noexcept
    {
        assert(IsAlive() && "Ref used after its object was removed");
        return object;
    }
    T& operator*() const noexcept
    {
        assert(IsAlive() && "Ref used after its object was removed");
        return *object;
    }

    void Reset() noexcept
    {
        object = nullptr;
        life.reset();
    }

    // Two refs are equal when they name the same live object (or are both null).
    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.Get() == nullptr; }

    [[nodiscard]] const std::shared_ptr<const Liveness>& Token() const noexcept { return life; }

private:
    T* object = nullptr;
    std::shared_ptr<const Liveness> life;
};

} // namespace platform
