#pragma once

// One linked GL program with its uniform locations looked up once. Compile and link failures
// raise InvalidOperationError carrying the driver's log, so a broken shader stops start-up
// loudly instead of drawing nothing. Needs a current GL context for its whole life.
// Sources are written once, for "#version 330 core"; on an OpenGL ES 3.0 context that first
// line becomes the ES header with its default precisions, so the phone's renderer compiles the
// very same shaders.

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class GlShader {
public:
    GlShader(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    void Use() const;
    // The source as the current context's compiler takes it.
    [[nodiscard]] static std::string ForContext(std::string_view source, bool openGlEs);
    // Whether the current context is OpenGL ES.
    [[nodiscard]] static bool ContextIsEs();
    // -1 when the program has no such uniform (the compiler may drop unused ones).
    [[nodiscard]] int Location(const std::string& uniform);

    void Set(const std::string& uniform, int value);
    void Set(const std::string& uniform, float value);
    void Set(const std::string& uniform, const glm::vec2& value);
    void Set(const std::string& uniform, const glm::vec3& value);
    void Set(const std::string& uniform, const glm::vec4& value);
    void Set(const std::string& uniform, const glm::mat3& value);
    void Set(const std::string& uniform, const glm::mat4& value);

private:
    unsigned program = 0;
    std::unordered_map<std::string, int> locations;
};

} // namespace platform
