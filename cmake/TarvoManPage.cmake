# Writes one program's manual page (gzipped) from its template, with the OPTIONS section taken
# from the program's own --help, so the page lists exactly the flags the build has. Run at build
# time by cmake/TarvoInstall.cmake:
#   cmake -DPROGRAM=path -DNAME=tarvo-x -DTEMPLATE=file.in -DVERSION=0.1.0 -DDATADIR=/usr/share
#         -DOUTPUT=out/tarvo-x.1 -P TarvoManPage.cmake      (writes out/tarvo-x.1.gz)

cmake_minimum_required(VERSION 3.25)

# One --help text, as a roff block without the lines the page says in its own words.
function(help_block variable)
  execute_process(COMMAND "${PROGRAM}" ${ARGN} --help
    OUTPUT_VARIABLE help ERROR_VARIABLE helpErrors RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NAME} ${ARGN} --help failed (${failed}): ${helpErrors}")
  endif()
  # CLI11 names the program as it was called: name it as a user types it.
  string(REPLACE "${PROGRAM}" "${NAME}" help "${help}")
  string(REGEX REPLACE "\n+$" "" help "${help}")
  string(REGEX MATCH "^[^\n]*" summary "${help}")
  string(REGEX REPLACE "\\.$" "" summary "${summary}")
  set(summary "${summary}" PARENT_SCOPE)
  set(fullHelp "${help}" PARENT_SCOPE)
  # The summary and the usage line: the page has its own NAME and SYNOPSIS.
  string(REGEX REPLACE "^[^\n]*\n+Usage:[^\n]*\n+" "" help "${help}")
  # roff: a backslash is written \e, and a line may not start with a control character.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REPLACE "-" "\\-" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  set(${variable} ".nf\n${help}\n.fi" PARENT_SCOPE)
endfunction()

help_block(options)
set(programSummary "${summary}")
# Every program answers --version, some before their flags are read: list it where --help does not.
if(NOT options MATCHES "\\\\-\\\\-version")
  string(REGEX REPLACE "(\\\\-h,\\\\-\\\\-help[^\n]*\n)" "\\1  \\\\-\\\\-version                   Print the version and exit\n"
    options "${options}")
endif()
# A program with subcommands: each one's own options follow under its name.
string(REGEX MATCH "\nSubcommands:\n.*" commands "${fullHelp}")
string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" commands "${commands}")
foreach(command ${commands})
  string(STRIP "${command}" command)
  help_block(commandOptions ${command})
  string(APPEND options "\n.SS ${command}\n${summary}.\n${commandOptions}")
endforeach()
set(summary "${programSummary}")

file(READ "${TEMPLATE}" page)
string(TOUPPER "${NAME}" title)
string(REPLACE "-" "\\-" title "${title}")
string(REPLACE "-" "\\-" roffName "${NAME}")
string(REPLACE "@OPTIONS@" "${options}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@DATADIR@" "${DATADIR}" page "${page}")
string(REPLACE "@TITLE@" "${title}" page "${page}")
string(REPLACE "@NAME@" "${roffName}" page "${page}")
string(REPLACE "@SUMMARY@" "${summary}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
# -n: no name or time stamp inside, so the same page gives the same bytes.
execute_process(COMMAND gzip -9nf "${OUTPUT}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip ${OUTPUT} failed")
endif()
