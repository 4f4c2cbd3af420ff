# Third-party libraries, all from Debian's packages. Each becomes one imported target `deps::<name>`,
# so a module links exactly the library it wraps, privately (see pavouk_module): only that module's
# folder sees the library's headers. GLM and nlohmann-json are the exceptions: the engine's math and
# its content-file values are written in their types, so they reach everything through pavouk_core.
#
# Every library is required. One that is missing stops the configure with the Debian package to install;
# all missing ones are named at once, so one `apt-get install` (or tools/install-deps) fixes the lot.
find_package(PkgConfig)
find_package(Threads REQUIRED)

set(PAVOUK_MISSING_PACKAGES "")
# pavouk_missing(<what> <debian package>): remembers a library that was not found.
macro(pavouk_missing what package)
  message(STATUS "Not found: ${what} (Debian package ${package})")
  list(APPEND PAVOUK_MISSING_PACKAGES ${package})
endmacro()
if(NOT PKG_CONFIG_FOUND)
  pavouk_missing("pkg-config" pkg-config)
endif()
# pavouk_pkg(<name> <module> <debian package>): a library found through its .pc file, as deps::<name>.
macro(pavouk_pkg name module package)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(PAVOUK_PC_${name} QUIET IMPORTED_TARGET ${module})
  endif()
  if(PAVOUK_PC_${name}_FOUND)
    add_library(deps::${name} INTERFACE IMPORTED)
    target_link_libraries(deps::${name} INTERFACE PkgConfig::PAVOUK_PC_${name})
  else()
    pavouk_missing("${module}.pc" ${package})
  endif()
endmacro()

find_package(SQLite3 QUIET)
if(TARGET SQLite::SQLite3)
  add_library(deps::sqlite ALIAS SQLite::SQLite3)
else()
  pavouk_missing("SQLite 3" libsqlite3-dev)
endif()

find_package(nlohmann_json 3 QUIET)
if(TARGET nlohmann_json::nlohmann_json)
  add_library(deps::json ALIAS nlohmann_json::nlohmann_json)
else()
  pavouk_missing("nlohmann-json 3" nlohmann-json3-dev)
endif()

find_package(glm QUIET)
if(TARGET glm::glm)
  add_library(deps::glm INTERFACE IMPORTED)
  target_link_libraries(deps::glm INTERFACE glm::glm)
  target_compile_definitions(deps::glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
else()
  pavouk_missing("GLM" libglm-dev)
endif()

find_package(GTest QUIET)
if(NOT TARGET GTest::gtest)
  pavouk_missing("GoogleTest" libgtest-dev)
endif()
if(PAVOUK_BENCH)
  find_package(benchmark QUIET)
  if(NOT TARGET benchmark::benchmark)
    pavouk_missing("Google Benchmark (or configure with -DPAVOUK_BENCH=OFF)" libbenchmark-dev)
  endif()
endif()

pavouk_pkg(bullet bullet libbullet-dev)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
find_library(RECAST_LIB Recast)
find_library(DETOUR_LIB Detour)
find_library(DETOUR_CROWD_LIB DetourCrowd)
if(RECAST_INCLUDE_DIR AND RECAST_LIB AND DETOUR_LIB AND DETOUR_CROWD_LIB)
  add_library(deps::recast INTERFACE IMPORTED)
  target_include_directories(deps::recast INTERFACE ${RECAST_INCLUDE_DIR})
  target_link_libraries(deps::recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
else()
  pavouk_missing("Recast/Detour" librecast-dev)
endif()

pavouk_pkg(sdl2 sdl2 libsdl2-dev)
pavouk_pkg(epoxy epoxy libepoxy-dev)
pavouk_pkg(openal openal libopenal-dev)
pavouk_pkg(imgui imgui libimgui-dev)
if(TARGET deps::imgui)
  target_include_directories(deps::imgui INTERFACE /usr/include/imgui /usr/include/imgui/backends)
endif()
pavouk_pkg(stb stb libstb-dev)

find_package(TinyGLTF QUIET)
if(TARGET TinyGLTF::TinyGLTF)
  add_library(deps::tinygltf ALIAS TinyGLTF::TinyGLTF)
else()
  pavouk_missing("tinygltf" libtinygltf-dev)
endif()

if(PAVOUK_MISSING_PACKAGES)
  list(REMOVE_DUPLICATES PAVOUK_MISSING_PACKAGES)
  list(JOIN PAVOUK_MISSING_PACKAGES " " missing)
  message(FATAL_ERROR
          "Libraries the game needs are missing. Install the Debian packages:\n"
          "    sudo apt-get install ${missing}\n"
          "(tools/install-deps installs everything in tools/debian-packages.txt.)")
endif()
