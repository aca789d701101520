# The browser build's libraries, which scripts/web builds into DUSKROOM_WEB_PREFIX (pkg-config
# files included). The header-only ones need no CMake package there.
if(NOT DUSKROOM_WEB_PREFIX)
  message(FATAL_ERROR "the web build is made by scripts/web, which sets DUSKROOM_WEB_PREFIX")
endif()
include_directories(SYSTEM ${DUSKROOM_WEB_PREFIX}/include)
# The web compiler's C++ library has coroutines only under std::experimental: a <coroutine> of
# ours names them where C++20 puts them, and the compiler's note that they are deprecated there
# is about that library, not our code.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/scripts/web-cmake/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
link_directories(${DUSKROOM_WEB_PREFIX}/lib)
add_library(glm::glm INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
# C++ exceptions carry errors through the game (bad files, flags), as natively.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
