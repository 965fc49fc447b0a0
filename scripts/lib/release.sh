# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2154 # t_tree is core.sh's

# The release's facts and checks; sourced after core.sh, it sources
# platforms.sh, whose lists packaging/release-files.tsv names.
#   t_source_tarball REV FILE  the release's source tarball of a revision
#   t_lintian_check DEB        lintian --pedantic on a package, failing on any
#                              error, warning or pedantic tag
#   t_release_files VERSION    the release's files (packaging/release-files.tsv),
#                              in SHA256SUMS's order, one a line of seven
#                              fields split by tabs: kind, processor (- for
#                              none), file name, the name as the READMEs write
#                              it (VERSION for the version), the row's pattern,
#                              whether README.md's table names it (yes/no),
#                              and what it is
#   t_release_name VERSION KIND [ARCH]
#                              the file name of a kind, of that processor
#   t_oldest_linux PROGRAM     the oldest Linux a static program's ELF note
#                              names, as the README gives it (3.2, not 3.2.0)
#   t_oldest_windows PROGRAM   the oldest Windows a program's header lets
#                              start it, as the README gives it (Windows Vista)
#   t_arch_files VERSION SUM DIR
#                              writes DIR/PKGBUILD and DIR/.SRCINFO of a
#                              version, with the tarball's checksum SUM (or SKIP)
#   t_release_date VERSION     the date of the version's entries in NEWS and
#                              the Debian changelog (2026-12-22); fails,
#                              naming it, when either has none or they differ
#   t_library_row PACKAGE      the name, license and license texts of the
#                              library a Debian package ships
#                              (packaging/notices/libraries.tsv)

source "$(dirname "${BASH_SOURCE[0]}")/platforms.sh"

# The release's source tarball: the files of a revision as committed, in
# one folder named after its version, with the commit's time.
t_source_tarball() { # revision file
    local version
    version=$(t_project_version "$1")
    git -C "$t_tree" -c tar.umask=022 archive --format=tar \
        --prefix="jokemsg-$version/" "$1" | gzip -9n >"$2"
}

t_lintian_check() { # deb
    local report status=0
    report=$(lintian --pedantic --display-info --show-overrides \
        --fail-on error,warning,pedantic "$1" 2>&1) || status=$?
    # Run as root, lintian says so every time; it is nothing to act on.
    report=$(grep -v '^running with root privileges' <<<"$report") || true
    [ -z "$report" ] || echo "$report"
    [ "$status" = 0 ] || t_die "lintian $(basename "$1")"
    t_passed "lintian --pedantic: no error, warning or pedantic tag in $(basename "$1")"
}

# The version is known to the caller: the release's is that of the commit
# it releases, which may not be this tree's.
t_release_files() { # version
    local kind pattern processors install what arch named
    while IFS=$'\t' read -r kind pattern processors install what; do
        [[ -z $kind || $kind == '#'* ]] && continue
        [ -n "$what" ] || t_die "packaging/release-files.tsv: the row $kind has not five fields"
        if [ "$processors" = - ]; then
            set -- "$1" -
        else
            [[ $processors =~ ^[a-z_]+_arches$ ]] ||
                t_die "packaging/release-files.tsv: $kind's processors are $processors, no list"
            local -n arches=$processors
            set -- "$1" "${arches[@]}"
            unset -n arches
        fi
        for arch in "${@:2}"; do
            named=$pattern
            [ "$arch" = - ] || named=${pattern//ARCH/$arch}
            printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$arch" "${named//VERSION/$1}" \
                "$named" "$pattern" "$install" "${what//ARCH/$arch}"
        done
    done <"$t_tree/packaging/release-files.tsv"
}

t_release_name() { # version kind [arch]
    local list
    list=$(t_release_files "$1" | kind=$2 arch=${3:--} awk -F '\t' \
        '$1 == ENVIRON["kind"] && $2 == ENVIRON["arch"] { print $3 }')
    [ -n "$list" ] || t_die "packaging/release-files.tsv has no $2${3:+ for $3}"
    echo "$list"
}

# The repository's PKGBUILD and .SRCINFO hold @VERSION@ for the version
# and SKIP for the checksum: CMakeLists.txt alone says which version.
t_arch_files() { # version sum dir
    local file
    for file in PKGBUILD .SRCINFO; do
        sed -e "s/@VERSION@/$1/g" -e "s/^sha256sums=(SKIP)\$/sha256sums=($2)/" \
            -e "s/^\tsha256sums = SKIP\$/\tsha256sums = $2/" \
            "$t_tree/packaging/arch/$file" >"$3/$file"
    done
    grep -q "^pkgver=$1\$" "$3/PKGBUILD" && grep -q "^sha256sums=($2)\$" "$3/PKGBUILD" &&
        grep -q "^.pkgver = $1\$" "$3/.SRCINFO" && grep -q "^.sha256sums = $2\$" "$3/.SRCINFO" ||
        t_die "packaging/arch/PKGBUILD or .SRCINFO has no pkgver of @VERSION@ or sha256sums of SKIP to fill in"
}

# A version's dated entries: NEWS's heading "jokemsg VERSION, DATE" and the
# changelog's newest entry, which must be of this version and day.
t_release_date() { # version
    local news changelog changed
    news=$(sed -n "s/^jokemsg ${1//./\\.}, \([0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\)\$/\1/p" "$t_tree/NEWS")
    [ -n "$news" ] || t_die "NEWS has no entry \"jokemsg $1, YYYY-MM-DD\" for the version of CMakeLists.txt"
    changelog=$(dpkg-parsechangelog -l "$t_tree/packaging/debian/changelog" -S Version)
    [ "$changelog" = "$1" ] ||
        t_die "packaging/debian/changelog has no entry for $1 (its newest is $changelog)"
    changed=$(dpkg-parsechangelog -l "$t_tree/packaging/debian/changelog" -S Date)
    changed=$(date -u -d "$changed" +%F)
    [ "$changed" = "$news" ] ||
        t_die "NEWS dates $1 $news, packaging/debian/changelog $changed"
    echo "$news"
}

t_oldest_linux() { # program
    local version
    version=$(readelf -n "$1" | sed -n 's/.*OS: Linux, ABI: \([0-9.]*\)$/\1/p')
    [ -n "$version" ] || t_die "$1 has no NT_GNU_ABI_TAG note"
    echo "${version%.0}"
}

# Windows refuses a program whose header's subsystem version is newer than
# itself. XP is named with its last service pack, the one an XP still in
# use has.
t_oldest_windows() { # program
    local version
    version=$(objdump -p "$1" | awk '
        $1 == "MajorSubsystemVersion" { major = $2 }
        $1 == "MinorSubsystemVersion" { minor = $2 }
        END { print major "." minor }')
    case $version in
    5.1) echo "Windows XP SP3" ;;
    6.0) echo "Windows Vista" ;;
    *) t_die "$1 has the subsystem version $version, of no Windows this knows" ;;
    esac
}

# What packaging/notices/libraries.tsv says of the library a Debian
# package ships: its name, its license (SPDX) and the common-licenses
# texts its notices carry, split by tabs; fails for a package no row names.
t_library_row() { # package
    local pattern name license texts
    while IFS=$'\t' read -r pattern name license texts; do
        [[ -z $pattern || $pattern == '#'* ]] && continue
        # shellcheck disable=SC2053 # the row's pattern, matched as one
        if [[ $1 == $pattern ]]; then
            printf '%s\t%s\t%s\n' "$name" "$license" "$texts"
            return
        fi
    done <"$t_tree/packaging/notices/libraries.tsv"
    t_die "packaging/notices/libraries.tsv names no library for the package $1"
}
