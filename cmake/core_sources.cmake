# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The core, compiled unchanged by every platform's build, and the language
# and warnings every one of those builds holds it to.
set(JOKEMSG_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/clean_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/help_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/message_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/random_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/wait_seconds.cpp)
set(JOKEMSG_CORE_DIR ${CMAKE_CURRENT_LIST_DIR}/../src)

# The core as a static library, for a hosted build: the program's, and
# the host-side tests' of the DOS build. It needs neither exceptions nor
# RTTI, and leaving them out keeps the C++ runtime away.
function(add_core_library)
  add_library(jokemsg_core STATIC ${JOKEMSG_CORE_SOURCES})
  target_include_directories(jokemsg_core PUBLIC ${JOKEMSG_CORE_DIR})
  target_compile_options(jokemsg_core PRIVATE -fno-exceptions -fno-rtti)
endfunction()

# The version is set once, by project() in the top-level CMakeLists.txt;
# the DOS and web builds, projects of their own, read it from there.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt jokemsg_project
     REGEX "^project\\(jokemsg VERSION ")
string(REGEX REPLACE "^project\\(jokemsg VERSION ([^ )]+).*" "\\1"
       JOKEMSG_VERSION "${jokemsg_project}")
if(NOT JOKEMSG_VERSION MATCHES "^[0-9]+(\\.[0-9]+)*$")
  message(FATAL_ERROR "no project(jokemsg VERSION ...) in CMakeLists.txt")
endif()
# Every target that compiles the core, in any folder below, sees it.
add_compile_definitions(JOKEMSG_VERSION="${JOKEMSG_VERSION}")

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(JOKEMSG_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(JOKEMSG_WERROR)
  add_compile_options(-Werror)
endif()
