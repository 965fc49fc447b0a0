# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The tests that run the real program need tools beyond GoogleTest
# (faketime, tmux, the shells, groff). A developer's quick build leaves out
# a test whose tools are missing, and says so; the suite's stages, which
# install every tool, configure with -DJOKEMSG_REQUIRE_TEST_TOOLS=ON so
# that there a missing tool stops the build instead of dropping a test.
option(JOKEMSG_REQUIRE_TEST_TOOLS "Fail when a test's tools are missing" OFF)

function(jokemsg_missing_test_tools what)
  list(JOIN ARGN ", " tools)
  if(JOKEMSG_REQUIRE_TEST_TOOLS)
    message(FATAL_ERROR "${what} needs ${tools}, which this machine lacks")
  endif()
  message(STATUS "${what} needs ${tools}: leaving it out")
endfunction()
