# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The tests that run the real program need tools beyond GoogleTest
# (faketime, tmux, the shells, groff). A developer's quick build leaves out
# a test whose tools are missing, and says so; the suite's stages, which
# install every tool, configure with -DJOKEMSG_REQUIRE_TEST_TOOLS=ON so
# that there a missing tool stops the build instead of dropping a test.
option(JOKEMSG_REQUIRE_TEST_TOOLS "Fail when a test's tools are missing" OFF)

# jokemsg_find_test_tools(FOUND WHAT TOOL...): finds each tool, as
# JOKEMSG_TOOL_<tool>, and sets FOUND to whether all are there; WHAT, the
# test that needs them, names them when one is missing.
function(jokemsg_find_test_tools found what)
  set(missing)
  foreach(tool ${ARGN})
    find_program(JOKEMSG_TOOL_${tool} ${tool})
    if(NOT JOKEMSG_TOOL_${tool})
      list(APPEND missing ${tool})
    endif()
  endforeach()
  set(${found} TRUE PARENT_SCOPE)
  if(missing)
    list(JOIN missing ", " tools)
    if(JOKEMSG_REQUIRE_TEST_TOOLS)
      message(FATAL_ERROR "${what} needs ${tools}, which this machine lacks")
    endif()
    message(STATUS "${what} needs ${tools}: leaving it out")
    set(${found} FALSE PARENT_SCOPE)
  endif()
endfunction()
