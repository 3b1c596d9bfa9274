# The web build's libraries. The header-only ones are Debian's own headers, seen through a folder
# of links (the whole of /usr/include would bring the host's C library with it); fmt is used
# header-only. Dear ImGui and GoogleTest are built from their Debian sources (scripts/web_deps
# unpacks them into STACKYARD_WEB_DEPS). No threads: a page that is not cross-origin isolated
# has no shared memory, so the web build is single-threaded.
set(STACKYARD_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Unpacked sources of the web build's libraries")
set(_web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${_web_headers}")
foreach(dir glm nlohmann fmt CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run `bash scripts/bootstrap web`")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${_web_headers}/${dir}" SYMBOLIC)
endforeach()

add_library(stackyard_web_headers INTERFACE)
target_include_directories(stackyard_web_headers SYSTEM INTERFACE "${_web_headers}")
add_library(glm::glm ALIAS stackyard_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS stackyard_web_headers)
add_library(CLI11::CLI11 ALIAS stackyard_web_headers)
add_library(stackyard_web_fmt INTERFACE)
target_link_libraries(stackyard_web_fmt INTERFACE stackyard_web_headers)
target_compile_definitions(stackyard_web_fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(fmt::fmt ALIAS stackyard_web_fmt)
add_library(Threads::Threads INTERFACE IMPORTED)

# Dear ImGui: the core only; the renderer draws its lists itself and input comes from the engine.
set(_imgui "${STACKYARD_WEB_DEPS}/imgui")
if(NOT EXISTS "${_imgui}/imgui.cpp")
  message(FATAL_ERROR "Dear ImGui's sources are not in ${_imgui}: run `bash scripts/web_deps ${STACKYARD_WEB_DEPS}`")
endif()
add_library(stackyard_web_imgui STATIC
  ${_imgui}/imgui.cpp ${_imgui}/imgui_draw.cpp ${_imgui}/imgui_tables.cpp ${_imgui}/imgui_widgets.cpp)
target_include_directories(stackyard_web_imgui SYSTEM PUBLIC ${_imgui})
target_link_libraries(stackyard_web_imgui PUBLIC stackyard_web_headers)

if(STACKYARD_BUILD_TESTS)
  set(_gtest /usr/src/googletest)
  if(NOT EXISTS "${_gtest}/CMakeLists.txt")
    message(FATAL_ERROR "GoogleTest's sources are missing: run `bash scripts/bootstrap web`")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${_gtest} googletest EXCLUDE_FROM_ALL)
  # Newer googletest sources name their targets GTest:: themselves.
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()
