# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# What both Windows toolchains share (cmake/mingw-w64-x86_64.cmake,
# cmake/mingw-w64-i686.cmake), each having set CMAKE_SYSTEM_PROCESSOR:
# Debian's mingw-w64 cross compiler for that processor.
set(CMAKE_SYSTEM_NAME Windows)
set(jokemsg_mingw ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)

# The posix thread model: GoogleTest uses std::mutex, which the win32 model
# lacks in GCC 12. With -static, winpthread is linked in, not a DLL.
set(CMAKE_C_COMPILER ${jokemsg_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${jokemsg_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${jokemsg_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${jokemsg_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static libgcc and libstdc++: the .exe files need only the DLLs every
# Windows has (kernel32, msvcrt).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Lets ctest run the test programs, given a wine prefix to run them in.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
