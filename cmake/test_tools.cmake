# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The tests that run the real program need tools beyond GoogleTest
# (faketime, tmux, the shells, groff, an emulator). Every such test is
# registered; where a tool is missing, the test that needs it is a skip
# that names the tool and its Debian package, so that a developer's quick
# build, which needs GoogleTest alone, shows what it did not run. The
# suite's stages install every tool and configure with
# -DJOKEMSG_REQUIRE_TEST_TOOLS=ON, under which such a test fails instead,
# and so does a test of these whose check is skipped for a missing tool.
option(JOKEMSG_REQUIRE_TEST_TOOLS "Fail a test whose tools are missing" OFF)

# The Debian package of a tool whose name is not its package's.
set(jokemsg_package_groff groff-base)
set(jokemsg_package_run-parts debianutils)

function(jokemsg_tool_package tool out)
  get_filename_component(name ${tool} NAME)
  if(DEFINED jokemsg_package_${name})
    set(${out} ${jokemsg_package_${name}} PARENT_SCOPE)
  elseif(name MATCHES "^qemu-")
    set(${out} qemu-user PARENT_SCOPE)
  else()
    set(${out} ${name} PARENT_SCOPE)
  endif()
endfunction()

# A check skipped for a missing tool says so as "# skip no TOOL (package
# PACKAGE)"; where every tool is required, it fails its test.
set(JOKEMSG_MISSING_TOOL_SKIP "# skip no [^ ]+ [(]package [^)]+[)]")

# jokemsg_add_tool_test(NAME TOOLS TOOL... COMMAND COMMAND...): add_test
# for a test that runs TOOL..., or, where one is missing, a stand-in that
# prints TAP's skip of a whole test with the reason and exits with the
# status ctest counts as a skip. ctest shows nothing a skipped test
# prints, so each missing tool is also a label, which its summary lists.
# The tests call each tool by name: it counts as there only if it is on
# the PATH, where alone this looks.
function(jokemsg_add_tool_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TOOLS;COMMAND")
  set(reasons)
  set(labels)
  foreach(tool IN LISTS arg_TOOLS)
    find_program(JOKEMSG_TOOL_${tool} ${tool}
      NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH NO_CMAKE_SYSTEM_PATH)
    if(NOT JOKEMSG_TOOL_${tool})
      jokemsg_tool_package(${tool} package)
      list(APPEND reasons "no ${tool} (package ${package})")
      list(APPEND labels "skipped: no ${tool} (package ${package})")
    endif()
  endforeach()
  if(NOT reasons)
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    if(JOKEMSG_REQUIRE_TEST_TOOLS)
      set_tests_properties(${name} PROPERTIES
        FAIL_REGULAR_EXPRESSION "${JOKEMSG_MISSING_TOOL_SKIP}")
    endif()
    return()
  endif()
  list(JOIN reasons ", " reasons)
  if(JOKEMSG_REQUIRE_TEST_TOOLS)
    message(STATUS "The ${name} test: ${reasons}; it fails, "
                   "as every tool is required")
    add_test(NAME ${name} COMMAND sh -c "printf '%s\\n' \"$1\"; exit 1" sh
      "Bail out! ${reasons}, and -DJOKEMSG_REQUIRE_TEST_TOOLS=ON requires them")
  else()
    message(STATUS "The ${name} test: ${reasons}; ctest counts it as skipped")
    add_test(NAME ${name} COMMAND sh -c "printf '%s\\n' \"$1\"; exit 77" sh
      "1..0 # SKIP ${reasons}")
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77
      LABELS "${labels}")
  endif()
endfunction()
