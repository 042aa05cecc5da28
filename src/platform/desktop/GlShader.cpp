/*
 * Compiles a vertex and a fragment source, links them into one GL program and sets its uniforms.
 * The constructor sends both sources through Compile, which adapts them with ForContext, then
 * links; it either leaves a usable program or throws with its GL objects deleted. Set finds the
 * uniform through Location's cache and writes to whichever program GL has in use, so Use must come
 * before Set.
 */
#include "platform/desktop/GlShader.h"

#include "platform/Errors.h"
#include "platform/desktop/GlHeaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace platform {

namespace {

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    // GL counts the closing zero in this length and reports 0 when there is no log; the minimum of
    // one char below then still gives a valid, empty string.
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return std::string(text.data());
}

std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    return std::string(text.data());
}

// Returns a shader object the caller must delete; on failure it is deleted here before the throw.
GLuint Compile(std::string_view name, GLenum stage, std::string_view written)
{
    const std::string source = GlShader::ForContext(written, GlShader::ContextIsEs());
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    // The length goes along explicitly, so GL does not search for a closing zero.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log belongs to the shader object, so it is read before the delete.
        const std::string log = ShaderLog(shader);
        glDeleteShader(shader);
        throw InvalidOperationError("Shader " + std::string(name)
            + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " did not compile: " + log);
    }
    return shader;
}

} // namespace

bool GlShader::ContextIsEs()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A desktop version string starts with its number, an ES one with "OpenGL ES"; a null version
    // counts as desktop.
    return version != nullptr && std::string_view(version).starts_with("OpenGL ES");
}

std::string GlShader::ForContext(std::string_view source, bool openGlEs)
{
    constexpr std::string_view desktop = "#version 330 core";
    if (!openGlEs || !source.starts_with(desktop)) {
        return std::string(source);
    }
    // Every float, int and sampler gets a precision: ES fragment shaders have no default for
    // floats or shadow samplers.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;"
        + std::string(source.substr(desktop.size()));
}

GlShader::GlShader(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource)
{
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the vertex shader has to be
        // released here.
        glDeleteShader(vertex);
        throw;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion and go away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = ProgramLog(program);
        glDeleteProgram(program);
        program = 0;
        throw InvalidOperationError("Shader " + std::string(name) + " did not link: " + log);
    }
}

GlShader::~GlShader()
{
    if (program != 0) {
        glDeleteProgram(program);
    }
}

void GlShader::Use() const
{
    glUseProgram(program);
}

int GlShader::Location(const std::string& uniform)
{
    if (const auto found = locations.find(uniform); found != locations.end()) {
        return found->second;
    }
    const int location = glGetUniformLocation(program, uniform.c_str());
    // A location of -1 is cached too; GL ignores writes to it, so setting a dropped uniform does
    // nothing.
    locations.emplace(uniform, location);
    return location;
}

void GlShader::Set(const std::string& uniform, int value)
{
    // Samplers are set through this overload as well, with the texture unit as the value.
    glUniform1i(Location(uniform), value);
}

void GlShader::Set(const std::string& uniform, float value)
{
    glUniform1f(Location(uniform), value);
}

void GlShader::Set(const std::string& uniform, const glm::vec2& value)
{
    glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}

void GlShader::Set(const std::string& uniform, const glm::vec3& value)
{
    glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}

void GlShader::Set(const std::string& uniform, const glm::vec4& value)
{
    glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}

void GlShader::Set(const std::string& uniform, const glm::mat3& value)
{
    // GL_FALSE means no transpose: glm stores matrices by column, as GL expects.
    glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

void GlShader::Set(const std::string& uniform, const glm::mat4& value)
{
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

} // namespace platform
