#pragma once

// The base of the one play-session controller: a component type with one instance, found in the
// loaded scenes or made on a new node "Controller" when first asked for. A second component of
// the type removes its own node when it is created.

#include "platform/Errors.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Ref.h"

namespace tarvo {

template <class T> class Singleton : public platform::Component {
public:
    // Through the current engine. Raises InvalidOperationError when there is none.
    [[nodiscard]] static T& Instance()
    {
        platform::Engine* engine = platform::Engine::Current();
        if (engine == nullptr) {
            throw platform::InvalidOperationError("There is no engine to find the instance in.");
        }
        return Instance(*engine);
    }

    [[nodiscard]] static T& Instance(platform::Engine& engine)
    {
        if (!instance) {
            if (T* found = engine.FindComponent<T>(true)) {
                instance = found;
            } else {
                instance = &engine.CreateNode("Controller").AddComponent<T>();
            }
        }
        return *instance;
    }

    // The instance if there is one alive, else null.
    [[nodiscard]] static T* Existing() noexcept { return instance.Get(); }

protected:
    Singleton() = default;

    // The base's creation step; a type that declares its own replaces it.
    void OnCreate() override
    {
        if (!instance) {
            instance = static_cast<T*>(this);
        } else if (instance.Get() != this) {
            GetNode().Remove();
        }
    }

private:
    // A Ref, so that an instance removed with its scene reads as gone.
    static inline platform::Ref<T> instance;
};

} // namespace tarvo
