# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The programs of the core over the fake platform that the runs of the real
# program are compared with, declared once for the host build's tests and
# the DOS build's. jokemsg_expected prints what the core prints for a
# command line, and reads and judges the table of cases (cases.tsv) for
# every platform's runner; it is built for the target, like the program,
# and runs under the same emulator. jokemsg_predict tells which seeds explain an
# output; it runs on the host, so a cross build's runner takes it from a
# host build of its own.
set(JOKEMSG_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(add_core_program name)
  add_executable(${name} ${ARGN} ${JOKEMSG_TESTS_DIR}/fake_platform.cpp)
  target_include_directories(${name} PRIVATE ${JOKEMSG_TESTS_DIR})
  target_link_libraries(${name} PRIVATE jokemsg_core)
endfunction()

function(add_shared_test_targets)
  add_core_program(jokemsg_expected ${JOKEMSG_TESTS_DIR}/expected_output.cpp
    ${JOKEMSG_TESTS_DIR}/core_run.cpp ${JOKEMSG_TESTS_DIR}/case_table.cpp
    ${JOKEMSG_TESTS_DIR}/case_claim.cpp ${JOKEMSG_TESTS_DIR}/case_lines.cpp)
  if(NOT CMAKE_CROSSCOMPILING)
    add_core_program(jokemsg_predict ${JOKEMSG_TESTS_DIR}/predict.cpp)
  endif()
endfunction()
