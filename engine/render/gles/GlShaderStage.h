#pragma once
// Compiling and linking GLSL, shared by the scene and overlay renderers.

#include <GLES3/gl3.h>

#include <string>

namespace Engine {

// The stage's name, or 0 with outError naming `label` and the driver's log.
GLuint CompileShaderStage(GLenum stage, const std::string& source, const std::string& label,
                          std::string& outError);

// Links the two stages (and deletes them); the program's name, or 0 with outError naming `label`.
GLuint LinkShaderProgram(GLuint vertex, GLuint fragment, const std::string& label,
                         std::string& outError);

}  // namespace Engine
