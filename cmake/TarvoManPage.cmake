# Writes one program's manual page (gzipped) from its template, with the OPTIONS section taken
# from the program's own --help, so the page lists exactly the flags the build has. Run at build
# time by cmake/TarvoInstall.cmake:
#   cmake -DPROGRAM=path -DNAME=tarvo-x -DTEMPLATE=file.in -DVERSION=0.1.0 -DDATADIR=/usr/share
#         -DOUTPUT=out/tarvo-x.1 -P TarvoManPage.cmake      (writes out/tarvo-x.1.gz)

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" --help
  OUTPUT_VARIABLE help ERROR_VARIABLE helpErrors RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NAME} --help failed (${failed}): ${helpErrors}")
endif()
# CLI11 names the program as it was called: name it as a user types it.
string(REPLACE "${PROGRAM}" "${NAME}" help "${help}")
string(REGEX REPLACE "\n+$" "" help "${help}")
string(REGEX MATCH "^[^\n]*" summary "${help}")
string(REGEX REPLACE "\\.$" "" summary "${summary}")

# The page has its own NAME and SYNOPSIS: the options start after --help's first lines.
string(REGEX REPLACE "^[^\n]*\n+Usage:[^\n]*\n+" "" help "${help}")

# roff: a backslash is written \e, and a line may not start with a control character.
string(REPLACE "\\" "\\e" options "${help}")
string(REPLACE "-" "\\-" options "${options}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" options "${options}")
set(options ".nf\n${options}\n.fi")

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
