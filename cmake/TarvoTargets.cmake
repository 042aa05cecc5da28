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

# tarvo_layer_headers(name dir recurse): the include folder of one layer. It holds only that
# layer's headers, under the same paths as in src/ ("board/Boosters.h"): a link to the layer's
# folder, or, for a layer that shares its folder with the layers below or beside it (RECURSE OFF),
# a link per header. A layer sees its own folder and those of the layers it links, and nothing
# else, so an include that points up the layers does not compile.
function(tarvo_layer_headers name dir recurse out)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  string(REGEX REPLACE "^src/" "" relative ${dir})
  get_filename_component(parent ${root}/${relative} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(recurse STREQUAL "OFF")
    file(MAKE_DIRECTORY ${root}/${relative})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.hpp)
    foreach(header ${headers})
      get_filename_component(leaf ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${relative}/${leaf} SYMBOLIC)
    endforeach()
  else()
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${relative} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# tarvo_layer(name DIR dir [RECURSE OFF] LIBS ...): a static library of every .cpp under dir.
# LIBS are the layers (and outside libraries) it includes, no more and no fewer.
# A layer without sources yet is an interface library, so the layout can grow folder by folder.
function(tarvo_layer name)
  cmake_parse_arguments(L "" "DIR;RECURSE" "LIBS" ${ARGN})
  if(L_RECURSE STREQUAL "OFF")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${L_DIR}/*.cpp)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${L_DIR}/*.cpp)
  endif()
  tarvo_layer_headers(${name} ${L_DIR} "${L_RECURSE}" headers)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${headers})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    tarvo_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${headers})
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
        # A program is the top of the layers: it may include anything, its own folder too.
        target_include_directories(${app} PRIVATE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${app} PRIVATE ${A_LIBS})
        tarvo_warnings(${app})
      endif()
    endif()
  endforeach()
endfunction()
