#pragma once

// Rays and hits, shared by Physics and Camera.

#include <glm/glm.hpp>

namespace platform {

class BoxShape;
class Node;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f}; // unit length
};

struct RayHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Node* node = nullptr; // valid for the frame of the cast
    BoxShape* box = nullptr;
};

} // namespace platform
