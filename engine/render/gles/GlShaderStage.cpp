#include "engine/render/gles/GlShaderStage.h"

namespace Engine {

GLuint CompileShaderStage(GLenum stage, const std::string& source, const std::string& label,
                          std::string& outError) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        outError = label + " does not compile: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkShaderProgram(GLuint vertex, GLuint fragment, const std::string& label,
                         std::string& outError) {
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        outError = "shader " + label + " does not link: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace Engine
