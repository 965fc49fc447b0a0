# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # its variables are for the scripts that source it

# The platforms: the Linux architectures, the Windows processors and the
# Debian packages each part of the suite and the release needs; sourced
# after core.sh.
#   t_native_test_packages     what the native suite's tests run with
#   t_page_packages            the Debian packages the page's build needs
#   t_node_packages            Node.js and npm, npm only where there is none
#   t_architecture_rows        the Linux architectures, a row each (below)
#   t_native_arch              the machine's own, which builds natively
#   t_cross_arches             the others: the cross stages (scripts/test-cross)
#   t_arch_triplet[DEBIAN]     an architecture's GNU triplet
#   t_arch_qemu[DEBIAN]        the qemu-user that runs its programs
#   t_release_arch[NAME]       the Debian architecture of a release name
#   t_static_arches            the release names, in the table's order
#   t_static_packages          the compilers of the static programs
#   t_rpm_arches               the static programs the release packs as RPMs
#   t_release_cross_arches     the other architectures the release packages for
#   t_debian_arches            the architectures of the release's Debian
#                              packages: the machine's own and the others
#   t_windows_arches           the processors of the Windows programs (x86_64,
#                              i686), whose compilers are g++-mingw-w64-*
#   t_wine_loader ARCH         the wine that runs a Windows program of ARCH
#   t_release_packages         every Debian package scripts/release installs
#   t_msi_packages             what scripts/build-msi needs

t_native_test_packages=(cmake g++ libgtest-dev faketime tmux zsh fish bash-completion groff-base strace
    libseccomp-dev)

t_page_packages=(cmake clang lld binaryen)
# A Node.js from elsewhere may bring its own npm, which Debian's would
# conflict with.
t_node_packages=(nodejs)
command -v npm >/dev/null || t_node_packages+=(npm)

# The Linux architectures, one a row: the Debian name; the GNU triplet,
# whose cross compiler is g++-TRIPLET; the qemu-user that runs the
# programs on another processor; and the release's name, in the static
# program's file jokemsg-VERSION-linux-NAME.tar.gz, which tells apart what
# uname -m cannot (armhf from armel, the MIPS pairs). The release lists
# its files in this order. cmake/linux-cross.cmake reads the rows too, so
# each stays one line of four words from its first column.
t_architecture_rows='
amd64    x86_64-linux-gnu         qemu-x86_64    x86_64
i386     i686-linux-gnu           qemu-i386      i686
arm64    aarch64-linux-gnu        qemu-aarch64   aarch64
armhf    arm-linux-gnueabihf      qemu-arm       armhf
armel    arm-linux-gnueabi        qemu-arm       armel
ppc64el  powerpc64le-linux-gnu    qemu-ppc64le   ppc64le
s390x    s390x-linux-gnu          qemu-s390x     s390x
riscv64  riscv64-linux-gnu        qemu-riscv64   riscv64
mips64el mips64el-linux-gnuabi64  qemu-mips64el  mips64el
mipsel   mipsel-linux-gnu         qemu-mipsel    mipsel
'
# The suite runs on an x86-64 Debian machine; every other row is a cross
# build, tested under its qemu-user.
t_native_arch=amd64
declare -gA t_arch_triplet t_arch_qemu t_release_arch
t_read_architectures() {
    local debian triplet qemu release
    t_cross_arches=() t_static_arches=() t_static_packages=()
    t_arch_triplet=() t_arch_qemu=() t_release_arch=()
    while read -r debian triplet qemu release; do
        [ -n "$debian" ] || continue
        t_arch_triplet[$debian]=$triplet
        t_arch_qemu[$debian]=$qemu
        t_release_arch[$release]=$debian
        t_static_arches+=("$release")
        if [ "$debian" = "$t_native_arch" ]; then
            t_static_packages+=(g++)
        else
            t_cross_arches+=("$debian")
            t_static_packages+=("g++-$triplet")
        fi
    done <<<"$t_architecture_rows"
}
t_read_architectures
# The static programs the release also packs as RPM packages, by their
# release names, which are RPM's names for their processors too.
t_rpm_arches=(x86_64 aarch64)
# The architectures besides the machine's own whose Debian packages the
# release holds.
t_release_cross_arches=(arm64 armhf)
t_debian_arches=("$t_native_arch" "${t_release_cross_arches[@]}")
t_windows_arches=(x86_64 i686)
# Their compilers: Debian writes x86_64 as x86-64 in package names.
t_windows_packages=("${t_windows_arches[@]//_/-}")
t_windows_packages=("${t_windows_packages[@]/#/g++-mingw-w64-}")
# The Windows installers are made with wixl, and finished with msibuild
# on a frozen clock; their codes are uuidgen's.
t_msi_packages=(wixl msitools faketime uuid-runtime)
# scripts/test-release runs a second release as a user who cannot install
# anything, so it installs this list, and its own beside it, beforehand.
# The Arm packages' compilers are among the static programs'.
t_release_packages=(make dpkg-dev "${t_windows_packages[@]}" zip gzip rpm jq gnupg "${t_msi_packages[@]}"
    "${t_page_packages[@]}" "${t_node_packages[@]}" "${t_static_packages[@]}")

# The wine that runs a program of the processor. /usr/bin/wine starts a
# 32-bit program itself; a 64-bit one it hands to wine's start.exe, a
# 32-bit program that starts it in a process of its own through the shell,
# and that now and then fails there: "ShellExecuteEx failed: Internal
# error.", status 1, seen once in some thirty windows stages, on one of the
# two such starts each made while its other jobs started. wine64 runs a
# 64-bit program in one process, whose status is the program's own.
# Without wine32, wine64 ends a 32-bit program at once, status 0 and nothing printed, so whatever runs one judges what it printed.
t_wine_loader() { # arch
    if [ "$1" = x86_64 ]; then echo /usr/lib/wine/wine64; else echo wine; fi
}
