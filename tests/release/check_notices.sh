#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# check_notices.sh DIST, in the repository: every release file whose
# program holds code of a library under a license that asks for its
# notices (the static programs' tarballs and RPMs: glibc and libgcc; the
# Windows zips and installers: mingw-w64 and libgcc) carries a NOTICES
# (NOTICES.txt on Windows) that names each library the bill of materials
# says it holds, in the Debian package and version the build took, with
# that package's copyright file and the license texts
# packaging/notices/libraries.tsv names, and for glibc the offer of its
# source and the release's source tarball to relink with. The Debian
# packages' programs hold only the start files, whose licenses ask
# nothing of a program, and load libc6, as every Debian package does; the
# DOS, web and npm programs are linked with no library at all. Prints a
# line a file; exits 1 at the first that fails.
set -euo pipefail
dist=$1
source "$(dirname "$0")/../../scripts/lib/core.sh"
source "$(dirname "$0")/../../scripts/lib/release.sh"
version=$(t_project_version)
sbom=$dist/$(t_release_name "$version" sbom)
tmp=$t_work

# A file's NOTICES, as its users unpack it, without CR.
notices_of() { # kind file
    case $1 in
    linux-tarball) tar -xzOf "$dist/$2" "${2%.tar.gz}/NOTICES" ;;
    rpm) rpm2cpio "$dist/$2" | (cd "$tmp" && cpio -i --quiet --to-stdout ./usr/share/licenses/jokemsg/NOTICES) ;;
    windows-zip) unzip -p "$dist/$2" NOTICES.txt ;;
    windows-msi)
        rm -rf "$tmp/msi"
        # It puts them under a Program Files folder it knows, or none.
        msiextract -C "$tmp/msi" "$dist/$2" >/dev/null && find "$tmp/msi" -name NOTICES.txt -exec cat {} +
        ;;
    esac | tr -d '\r'
}

checked=0
while IFS=$'\t' read -r kind _ file _; do
    case $kind in linux-tarball | rpm | windows-zip | windows-msi) ;; *) continue ;; esac
    notices=$(notices_of "$kind" "$file") || true
    [ -n "$notices" ] || t_die "$file holds no NOTICES"
    # The list of libraries wraps its lines.
    flat=$(tr -s ' \n' '  ' <<<"$notices")
    libraries=$(jq -r --arg file "./$file" '(.files[] | select(.fileName == $file) | .SPDXID) as $id
        | (.packages | map({key: .SPDXID, value: "\(.name)\t\(.versionInfo)\t\(.sourceInfo)"}) | from_entries) as $package
        | .relationships[] | select(.spdxElementId == $id and .relationshipType == "CONTAINS"
            and .relatedSpdxElement != "SPDXRef-Package-jokemsg") | $package[.relatedSpdxElement]' "$sbom")
    [ -n "$libraries" ] || t_die "the bill of materials names no library in $file"
    named=()
    while IFS=$'\t' read -r package package_version source_info; do
        [[ $flat == *"Debian's $package $package_version"[\ ,]* ]] ||
            t_die "$file: its NOTICES does not name Debian's $package $package_version"
        [[ $notices == *"$(</usr/share/doc/"$package"/copyright)"* ]] ||
            t_die "$file: its NOTICES does not hold the copyright file of $package"
        IFS=$'\t' read -r _ _ texts < <(t_library_row "$package")
        for text in ${texts/#-/}; do
            [[ $notices == *"$(<"/usr/share/common-licenses/$text")"* ]] ||
                t_die "$file: its NOTICES does not hold $text, which $package's license is"
        done
        if [[ $package == libc6-dev* ]]; then
            source=${source_info#built from the Debian source package }
            [[ $flat == *"will give anyone who asks"*"Debian's source package $source, "* &&
                $flat == *"release's jokemsg-$version.tar.gz"* ]] ||
                t_die "$file: its NOTICES does not offer the source of $source or name the source tarball"
        fi
        named+=("$package")
    done <<<"$libraries"
    t_passed "$file: NOTICES of ${named[*]}"
    checked=$((checked + 1))
done < <(t_release_files "$version")
[ "$checked" -gt 0 ] || t_die "no file of the release has a program linked with a library"
