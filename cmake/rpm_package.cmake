# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The RPM packages are made of the static programs, which need no C
# library of any version, so one package serves every RPM distribution
# on its processor. rpmbuild's recipe takes its texts from CPack's
# variables, as the Debian package does, and the files from this build's
# install.
# RPM's summaries begin with a capital, Debian's do not.
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 jokemsg_first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 jokemsg_rest)
string(TOUPPER "${jokemsg_first}" jokemsg_first)
set(jokemsg_rpm_summary "${jokemsg_first}${jokemsg_rest}")
# Its changelog's one entry is the version's, dated and signed as the
# Debian changelog's newest (" -- NAME <MAIL>  Tue, 22 Dec 2026 ...").
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog jokemsg_signed
     REGEX "^ -- " LIMIT_COUNT 1)
if(NOT jokemsg_signed MATCHES "^ -- (.+)  ([A-Z][a-z][a-z]), 0?([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "packaging/debian/changelog has no signed entry")
endif()
set(jokemsg_rpm_changed "${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5}")
set(jokemsg_rpm_maintainer "${CMAKE_MATCH_1}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/rpm/jokemsg.rpmbuild.in
               ${PROJECT_BINARY_DIR}/jokemsg.rpmbuild @ONLY)
