# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Cross-compiles for 32-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-i686). Use with
#   cmake -S . -B build-windows-i686 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
