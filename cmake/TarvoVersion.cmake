# The build's version for --version: the project's version number and, in a git checkout, the
# commit. Included from the top CMakeLists.txt once the platform core library exists; run again
# as a script (cmake -P) on every build, so a new commit shows without configuring again. The
# generated source is rewritten only when its text changes, so an unchanged build stays quiet.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  set(commit "")
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      set(commit "")
    else()
      execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
        OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(changes)
        string(APPEND commit ", modified")
      endif()
    endif()
  endif()
  set(text "// Written by cmake/TarvoVersion.cmake on every build.
#include \"platform/BuildVersion.h\"

std::string_view platform::BuildVersion::Number() noexcept { return \"${VERSION}\"; }
std::string_view platform::BuildVersion::Commit() noexcept { return \"${commit}\"; }
")
  set(old "")
  if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
  endif()
  return()
endif()

set(TARVO_VERSION_SOURCE ${CMAKE_BINARY_DIR}/generated/BuildVersionData.cpp)
add_custom_target(tarvo_build_version
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
    -DOUTPUT=${TARVO_VERSION_SOURCE} -P ${CMAKE_CURRENT_LIST_DIR}/TarvoVersion.cmake
  BYPRODUCTS ${TARVO_VERSION_SOURCE}
  COMMENT "" VERBATIM)
target_sources(tarvo_platform_core PRIVATE ${TARVO_VERSION_SOURCE})
add_dependencies(tarvo_platform_core tarvo_build_version)
