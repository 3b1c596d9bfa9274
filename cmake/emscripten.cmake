# Web build (WebAssembly + WebGL2) with Debian's emscripten: `make web`, `make test-web`.
# Wraps emscripten's own platform file and adds what every web target needs. The libraries the
# desktop build finds as packages come from cmake/web_deps.cmake instead.
if(NOT DEFINED EMSCRIPTEN_ROOT_PATH)
  if(DEFINED ENV{EMSCRIPTEN_ROOT})
    set(EMSCRIPTEN_ROOT_PATH "$ENV{EMSCRIPTEN_ROOT}")
  else()
    set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten)
  endif()
endif()
# The tests run under node. Node 18 and later have a fetch() that emscripten 3.1.6's loader
# takes for a browser's and fails on with a file path: keep to the file system.
find_program(STACKYARD_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${STACKYARD_NODE};--no-experimental-fetch" CACHE STRING "Runs the web tests" FORCE)
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(_stackyard_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
# What the toolchain lacks of C++20 is bridged in one header, seen by every file. Exceptions are
# off by default in emscripten; the game's readers and the tests rely on them. Fused
# multiply-adds are kept off as on every other build, so the game counts the same frames.
set(_stackyard_web_flags
  "-fexceptions -ffp-contract=off -Wno-deprecated-experimental-coroutine"
  "-isystem ${_stackyard_root}/platform/web_compat -include stackyard_web_compat.h")
string(JOIN " " _stackyard_web_flags ${_stackyard_web_flags})
set(CMAKE_CXX_FLAGS_INIT "${_stackyard_web_flags}")
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")
# emcc's JavaScript optimiser needs acorn, which Debian keeps in its own node modules folder; a
# node from elsewhere (nodesource) does not look there.
if(EXISTS /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()
