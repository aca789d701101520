#pragma once
// One compiled GLSL stage, shared by the scene and overlay renderers.

#include <GLES3/gl3.h>

#include <string>

namespace Engine {

// The stage's name, or 0 with outError naming `label` and the driver's log.
GLuint CompileShaderStage(GLenum stage, const std::string& source, const std::string& label, std::string& outError);

}  // namespace Engine
