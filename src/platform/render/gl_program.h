#pragma once
// A linked GLSL program with its uniform locations looked up once (internal to the GL backend).

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace pavouk {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with the driver's message in `error`.
    bool build(const char* vertex, const char* fragment, std::string& error);
    void use() const { glUseProgram(id_); }
    /// Location of a uniform (-1 when the driver optimised it away; setting -1 is harmless).
    GLint operator[](const char* name);
    [[nodiscard]] GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace pavouk
