# What `cmake --install` puts under the prefix, and the Debian package made from it (cpack):
#   bin/tarvo, bin/tarvo-<tool>        every program under src/app, found by its folder
#   share/tarvo/                       the assets (the game finds them from its own bin folder)
#   share/applications/tarvo.desktop   the menu entry
#   share/icons/hicolor/<n>x<n>/apps/tarvo.png   the icon, painted at build time
#   share/metainfo/tarvo.metainfo.xml  the software-centre entry
#   share/man/man6/tarvo.6.gz, share/man/man1/<tool>.1.gz
#   share/doc/tarvo/copyright, changelog.gz
# Included from the top CMakeLists.txt after the programs are defined.

include(GNUInstallDirs)

set(TARVO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(TARVO_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(TARVO_ICON_SIZES 64 128 256)
set(generatedFiles "")

# The programs: one per folder of src/app, so a new program installs without an edit here.
set(TARVO_PROGRAMS "")
file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*)
foreach(entry ${entries})
  get_filename_component(program ${entry} NAME)
  if(IS_DIRECTORY ${entry} AND TARGET ${program})
    list(APPEND TARVO_PROGRAMS ${program})
  endif()
endforeach()
foreach(program ${TARVO_PROGRAMS})
  if(program STREQUAL "tarvo" OR program MATCHES "^tarvo-")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  else()
    # On a shared PATH the tools carry the game's name.
    install(PROGRAMS $<TARGET_FILE:${program}> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME tarvo-${program})
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvo
  PATTERN "*.md" EXCLUDE)
install(FILES ${TARVO_PACKAGING_DIR}/tarvo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${TARVO_PACKAGING_DIR}/tarvo.metainfo.xml.in ${TARVO_PACKAGING_OUT}/tarvo.metainfo.xml @ONLY)
install(FILES ${TARVO_PACKAGING_OUT}/tarvo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon, painted by a small program of ours at each size the menus ask for.
add_executable(tarvo_icon_painter ${TARVO_PACKAGING_DIR}/icon/IconPainter.cpp)
target_link_libraries(tarvo_icon_painter PRIVATE tarvo_desktop)
tarvo_warnings(tarvo_icon_painter)
foreach(size ${TARVO_ICON_SIZES})
  set(icon ${TARVO_PACKAGING_OUT}/icons/${size}x${size}/tarvo.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TARVO_PACKAGING_OUT}/icons/${size}x${size}
    COMMAND tarvo_icon_painter ${size} ${icon}
    DEPENDS tarvo_icon_painter VERBATIM)
  list(APPEND generatedFiles ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages: the game in section 6, each tool in section 1, their OPTIONS from --help. A
# program without a page of its own in packaging/man gets the plain tool page.
foreach(program ${TARVO_PROGRAMS})
  set(installed ${program})
  if(NOT (program STREQUAL "tarvo" OR program MATCHES "^tarvo-"))
    set(installed tarvo-${program})
  endif()
  set(section 1)
  if(program STREQUAL "tarvo")
    set(section 6)
  endif()
  set(template ${TARVO_PACKAGING_DIR}/man/${installed}.${section}.in)
  if(NOT EXISTS ${template})
    set(template ${TARVO_PACKAGING_DIR}/man/tool.1.in)
  endif()
  set(page ${TARVO_PACKAGING_OUT}/man/${installed}.${section})
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${installed}
      -DTEMPLATE=${template} -DVERSION=${PROJECT_VERSION} -DDATADIR=${CMAKE_INSTALL_FULL_DATADIR}
      -DOUTPUT=${page} -P ${CMAKE_CURRENT_LIST_DIR}/TarvoManPage.cmake
    DEPENDS ${program} ${template} ${CMAKE_CURRENT_LIST_DIR}/TarvoManPage.cmake VERBATIM)
  list(APPEND generatedFiles ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# Debian wants the changelog compressed and without a time stamp inside.
add_custom_command(OUTPUT ${TARVO_PACKAGING_OUT}/changelog.gz
  COMMAND gzip -9nc ${TARVO_PACKAGING_DIR}/changelog > ${TARVO_PACKAGING_OUT}/changelog.gz
  DEPENDS ${TARVO_PACKAGING_DIR}/changelog)
list(APPEND generatedFiles ${TARVO_PACKAGING_OUT}/changelog.gz)
install(FILES ${TARVO_PACKAGING_DIR}/copyright ${TARVO_PACKAGING_OUT}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(STRINGS ${TARVO_PACKAGING_DIR}/changelog changelogTop LIMIT_COUNT 1)
if(NOT changelogTop MATCHES "^tarvo \\(${PROJECT_VERSION}\\)")
  message(WARNING "packaging/changelog has no entry for ${PROJECT_VERSION} at its top")
endif()

add_custom_target(tarvo_packaging_files ALL DEPENDS ${generatedFiles})

# The Debian package: `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr and,
# as Debian wants for games, CMAKE_INSTALL_BINDIR=games (scripts/package does all three).
# Depends come from the shared libraries the programs link, plus the font the game draws its
# text with and the GL and EGL dispatch libraries, which SDL opens at run time rather than
# linking them; Mesa's drivers are recommended, for machines without a vendor's own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarvo developers")
set(CPACK_PACKAGE_CONTACT "The Tarvo developers <tarvo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait 3D puzzle of shelves and wares")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Every level is a scene of shelves stocked with wares. Drag a ware from a
shelf's front row to another shelf; three equal wares side by side clear and
the row behind moves forward. Clear every ware before the clock runs out.
Coins, stars, boosters, lives and a rank bar go with the levels; progress is
kept per player and survives a crash or a power cut.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
find_program(TARVO_DPKG dpkg)
set(architecture amd64)
if(TARVO_DPKG)
  execute_process(COMMAND ${TARVO_DPKG} --print-architecture
    OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architecture})
set(CPACK_DEBIAN_FILE_NAME tarvo_${PROJECT_VERSION}_${architecture}.deb)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
