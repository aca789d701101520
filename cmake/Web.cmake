# The browser build's libraries, which scripts/web builds into DUSKROOM_WEB_PREFIX (pkg-config
# files included). The header-only ones need no CMake package there.
if(NOT DUSKROOM_WEB_PREFIX)
  message(FATAL_ERROR "the web build is made by scripts/web, which sets DUSKROOM_WEB_PREFIX")
endif()
include_directories(SYSTEM ${DUSKROOM_WEB_PREFIX}/include)
link_directories(${DUSKROOM_WEB_PREFIX}/lib)
add_library(glm::glm INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
# C++ exceptions carry errors through the game (bad files, flags), as natively.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
