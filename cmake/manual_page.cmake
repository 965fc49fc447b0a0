# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The manual page as installed: man/jokemsg.6 with the date of its
# version's entry in NEWS ("jokemsg X.Y.Z, YYYY-MM-DD") for the DATE of
# its .TH line, so that one commit gives one page whenever it is built.
# Included, it writes PROJECT_BINARY_DIR/jokemsg.6 and sets
# jokemsg_manual_page; a script (build-node, the lint stage) runs it as
#   cmake -D SOURCE=DIR -D VERSION=V -D OUTPUT=FILE -P cmake/manual_page.cmake
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(SOURCE ${PROJECT_SOURCE_DIR})
  set(VERSION ${PROJECT_VERSION})
  set(OUTPUT ${PROJECT_BINARY_DIR}/jokemsg.6)
  set(jokemsg_manual_page ${OUTPUT})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${SOURCE}/NEWS ${SOURCE}/man/jokemsg.6)
endif()
string(REPLACE "." "\\." jokemsg_escaped "${VERSION}")
file(STRINGS ${SOURCE}/NEWS jokemsg_dated
     REGEX "^jokemsg ${jokemsg_escaped}, [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
if(NOT jokemsg_dated)
  message(FATAL_ERROR
    "NEWS has no entry \"jokemsg ${VERSION}, YYYY-MM-DD\" for the version of CMakeLists.txt")
endif()
string(REGEX REPLACE "^.*, " "" jokemsg_date "${jokemsg_dated}")
file(READ ${SOURCE}/man/jokemsg.6 jokemsg_page)
string(REGEX REPLACE "\n\\.TH JOKEMSG 6 DATE " "\n.TH JOKEMSG 6 ${jokemsg_date} "
       jokemsg_dated_page "${jokemsg_page}")
if(jokemsg_dated_page STREQUAL jokemsg_page)
  message(FATAL_ERROR "man/jokemsg.6 has no line \".TH JOKEMSG 6 DATE ...\" to date")
endif()
# Written only when it changes, so that the gzipped page is not made anew.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} jokemsg_written)
endif()
if(NOT jokemsg_written STREQUAL jokemsg_dated_page)
  file(WRITE ${OUTPUT} "${jokemsg_dated_page}")
endif()
