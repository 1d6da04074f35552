#include "ProgramCache.h"

#include "ShaderSource.h"

#include <cstdio>
#include <string>
#include <vector>

namespace d3d8gl {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}

GLuint Compile(GLenum type, const std::string& source) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "d3d8: generated shader does not compile:\n%s\n%s\n",
                     InfoLog(shader, false).c_str(), source.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint ProgramCache::get(const ProgramKey& key) {
    if (auto found = m_programs.find(key); found != m_programs.end()) {
        return found->second;
    }
    const GLuint vs = Compile(GL_VERTEX_SHADER, VertexShaderSource(key));
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentShaderSource(key));
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            std::fprintf(stderr, "d3d8: generated program does not link:\n%s\n",
                         InfoLog(program, true).c_str());
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    m_programs.emplace(key, program);
    return program;
}

void ProgramCache::clear() {
    for (auto& [key, program] : m_programs) {
        if (program)
            glDeleteProgram(program);
    }
    m_programs.clear();
}

} // namespace d3d8gl
