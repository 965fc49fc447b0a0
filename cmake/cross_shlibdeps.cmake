# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Where dpkg-shlibdeps looks for the target's libraries when CPack makes a
# cross build's package, in this order.
#
# A native build's package depends on libc6 at the oldest version that has
# every call the program makes, which dpkg-shlibdeps reads from libc6's
# symbols file. Debian's cross sysroot has no symbols file, only a shlibs
# file naming the version of the cross library itself. So the target's own
# libc6 package may be given unpacked, its control files in DEBIAN/
# (scripts/unpack-target-libc6 makes one); dpkg-shlibdeps then finds the
# libraries there, in no installed package, and reads the symbols file
# beside them.
set(JOKEMSG_TARGET_LIBC6 "" CACHE PATH
    "The target's libc6 package unpacked, with DEBIAN/symbols")

# Every library folder counts: MIPS keeps its loader, which holds the stack
# protector's guard, in lib64. The multiarch folders come first, since the
# loader's name in the package's lib64 is a link to an absolute path on the
# target; usr/ is where a release with a merged /usr has them.
set(roots ${CMAKE_FIND_ROOT_PATH})
if(JOKEMSG_TARGET_LIBC6)
  if(NOT EXISTS ${JOKEMSG_TARGET_LIBC6}/DEBIAN/symbols)
    message(FATAL_ERROR "No DEBIAN/symbols in ${JOKEMSG_TARGET_LIBC6}")
  endif()
  list(PREPEND roots ${JOKEMSG_TARGET_LIBC6})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
foreach(root ${roots})
  file(GLOB folders LIST_DIRECTORIES true
       ${root}/lib/${CMAKE_LIBRARY_ARCHITECTURE} ${root}/lib*
       ${root}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} ${root}/usr/lib*)
  foreach(folder ${folders})
    if(IS_DIRECTORY ${folder})
      list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${folder})
    endif()
  endforeach()
endforeach()
