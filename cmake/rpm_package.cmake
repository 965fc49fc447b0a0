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
configure_file(${PROJECT_SOURCE_DIR}/packaging/rpm/jokemsg.rpmbuild.in
               ${PROJECT_BINARY_DIR}/jokemsg.rpmbuild @ONLY)
