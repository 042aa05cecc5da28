# Helpers that turn the folder layout into targets, so that adding a source file or a program
# never needs an edit here.

set(TARVO_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
  -Wold-style-cast -Woverloaded-virtual -Wpedantic)

function(tarvo_warnings target)
  target_compile_options(${target} PRIVATE ${TARVO_WARNINGS})
  if(TARVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tarvo_layer(name DIR dir [RECURSE OFF] LIBS ...): a static library of every .cpp under dir.
# A layer without sources yet is an interface library, so the layout can grow folder by folder.
function(tarvo_layer name)
  cmake_parse_arguments(L "" "DIR;RECURSE" "LIBS" ${ARGN})
  if(L_RECURSE STREQUAL "OFF")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${L_DIR}/*.cpp)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${L_DIR}/*.cpp)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    tarvo_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# tarvo_apps(DIR dir LIBS ...): every sub-folder of dir with sources is an executable.
function(tarvo_apps)
  cmake_parse_arguments(A "" "DIR" "LIBS" ${ARGN})
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${A_DIR}/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry})
      get_filename_component(app ${entry} NAME)
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${entry}/*.cpp)
      if(sources)
        add_executable(${app} ${sources})
        target_link_libraries(${app} PRIVATE ${A_LIBS})
        tarvo_warnings(${app})
      endif()
    endif()
  endforeach()
endfunction()
