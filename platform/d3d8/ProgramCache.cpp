/*
 * Turns program keys into linked GL programs, trying three sources in order. First comes the
 * in-memory map, then a disk-cache binary matching the hash of the freshly generated sources, and
 * last compiling and linking the generated GLSL. Programs linked from source go back to the disk
 * cache through keep, and binaries the driver refuses are dropped through forget. The disk cache
 * is optional, so each of those paths checks m_disk first.
 */
#include "ProgramCache.h"

#include "ShaderSource.h"

#include <cstdio>
#include <string>
#include <vector>

namespace d3d8gl {
namespace {

// The reported length includes the terminating zero. A length of 0 still gets a one-byte zeroed
// buffer, so the returned string is empty.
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
    const std::string vertexSource = VertexShaderSource(key);
    const std::string fragmentSource = FragmentShaderSource(key);
    // A binary is only good for the sources it was linked from: a changed
    // generator makes new sources, so stale binaries are never used.
    const uint64_t sourceHash = ProgramBinaryCache::Hash(
        fragmentSource.data(), fragmentSource.size(),
        ProgramBinaryCache::Hash(vertexSource.data(), vertexSource.size()));
    if (const GLuint restored = restore(key, sourceHash)) {
        m_programs.emplace(key, restored);
        return restored;
    }
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        if (m_disk) {
            // The hint must be set before linking for the binary to be retrievable. It is asked
            // for only when there is a disk cache to keep it.
            glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        }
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
    if (program) {
        ++m_compiled;
        keep(key, sourceHash, program);
    }
    // A failed program is stored as 0 too, so a broken key is reported once instead of being
    // recompiled on every call.
    m_programs.emplace(key, program);
    return program;
}

GLuint ProgramCache::restore(const ProgramKey& key, uint64_t sourceHash) {
    const ProgramBinaryCache::Entry* entry = m_disk ? m_disk->find(key, sourceHash) : nullptr;
    if (!entry) {
        return 0;
    }
    // Errors left by earlier calls are cleared first, so glGetError below reflects only
    // glProgramBinary.
    ClearGlErrors();
    GLuint program = glCreateProgram();
    glProgramBinary(program, entry->format, entry->bytes.data(), GLsizei(entry->bytes.size()));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok || glGetError() != GL_NO_ERROR) {
        // Refused (another driver build, a damaged blob): compile instead.
        glDeleteProgram(program);
        // m_disk is non-null here because entry came from it.
        m_disk->forget(key);
        return 0;
    }
    ++m_restored;
    return program;
}

void ProgramCache::keep(const ProgramKey& key, uint64_t sourceHash, GLuint program) {
    if (!m_disk) {
        return;
    }
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) {
        return;
    }
    ProgramBinaryCache::Entry entry;
    entry.sourceHash = sourceHash;
    entry.bytes.resize(size_t(length));
    GLenum format = 0;
    GLsizei written = 0;
    // written can be smaller than the length reported above, and the vector is trimmed to it.
    glGetProgramBinary(program, length, &written, &format, entry.bytes.data());
    if (written <= 0) {
        return;
    }
    entry.bytes.resize(size_t(written));
    entry.format = format;
    m_disk->put(key, std::move(entry));
}

void ProgramCache::useDiskCache(std::unique_ptr<ProgramBinaryCache> disk) {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // With no binary formats the cache object is destroyed with disk, and every later disk path
    // sees null.
    if (formats > 0) {
        m_disk = std::move(disk);
    }
}

void ProgramCache::saveDiskCache() {
    if (m_disk && m_disk->dirty()) {
        m_disk->save();
    }
}

void ProgramCache::clear() {
    // Entries of 0 are failed keys and own no program. The disk cache and the counters are left as
    // they are.
    for (auto& [key, program] : m_programs) {
        if (program)
            glDeleteProgram(program);
    }
    m_programs.clear();
}

} // namespace d3d8gl
