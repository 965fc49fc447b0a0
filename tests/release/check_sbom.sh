#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# check_sbom.sh DIST COMMIT [CONTENTS], in the repository: the release's
# bill of materials is an SPDX 2.3 document of COMMIT, its namespace and
# time the commit's; its ids are unique and every relationship joins two
# of them; it names every file SHA256SUMS lists but itself, with the same
# checksums, and no other; every license in it is an SPDX expression
# (Debian's node-spdx-expression-parse), and every LicenseRef one it
# defines. Given CONTENTS, the folder of what scripts/link-contents found
# in each file's programs (KIND-ARCH.tsv), each library named there is in
# the document, in the package and version found, as that file's. Debian
# 12 has no SPDX validator, so jq checks what one would. Prints a line a
# check; exits 1 at the first that fails.
set -euo pipefail
dist=$1
commit=$(git rev-parse --verify "$2^{commit}")
contents=${3:-}
source "$(dirname "$0")/../../scripts/lib/core.sh"
source "$(dirname "$0")/../../scripts/lib/release.sh"
version=$(t_project_version "$commit")
sbom_name=$(t_release_name "$version" sbom)
sbom=$dist/$sbom_name
[ -s "$sbom" ] || t_die "no $sbom"
epoch=$(git log -1 --format=%ct "$commit")
created=$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%SZ)

# jq -e: false, null or no output fails, and the message says what held.
holds() { # what filter
    jq -e "$2" "$sbom" >/dev/null || t_die "$sbom_name: not $1 ($2)"
    t_passed "$sbom_name: $1"
}
holds "SPDX 2.3 under CC0-1.0, named for the version" \
    ".spdxVersion == \"SPDX-2.3\" and .dataLicense == \"CC0-1.0\" and .SPDXID == \"SPDXRef-DOCUMENT\"
        and .name == \"jokemsg-$version\""
holds "of the commit: its namespace ends in $commit, its time is $created" \
    ".documentNamespace == \"https://spdx.org/spdxdocs/jokemsg-$version-$commit\"
        and .creationInfo.created == \"$created\" and (.creationInfo.creators | length > 0)"
holds "every SPDXID once" '[.SPDXID, ((.packages, .files)[] | .SPDXID)] | length == (unique | length)'
holds "every relationship and description between ids it has" \
    '[.SPDXID, ((.packages, .files)[] | .SPDXID)] as $ids
        | all((.relationships[] | .spdxElementId, .relatedSpdxElement), .documentDescribes[];
            . as $id | $ids | index([$id]))'
holds "every package with a name, version, supplier and download location" \
    'all(.packages[]; .name and .versionInfo and .supplier and .downloadLocation and .filesAnalyzed == false)'

# Every file of SHA256SUMS but this one, with its SHA-256 and SHA-1.
want=$(awk -v self="$sbom_name" '$2 != self { print $2, $1 }' "$dist/SHA256SUMS" | LC_ALL=C sort)
got=$(jq -r '.files[] | "\(.fileName | ltrimstr("./")) \(.checksums[] | select(.algorithm == "SHA256") | .checksumValue)"' \
    "$sbom" | LC_ALL=C sort)
[ "$got" = "$want" ] || {
    diff <(echo "$want") <(echo "$got") || true
    t_die "$sbom_name: its files and SHA-256 (>) are not those of SHA256SUMS but its own (<)"
}
while read -r name sha1; do
    [ "$(sha1sum "$dist/$name" | cut -d ' ' -f 1)" = "$sha1" ] || t_die "$sbom_name: the SHA-1 of $name is not $sha1"
done < <(jq -r '.files[] | "\(.fileName | ltrimstr("./")) \(.checksums[] | select(.algorithm == "SHA1") | .checksumValue)"' "$sbom")
t_passed "$sbom_name: the $(wc -l <<<"$want") files of SHA256SUMS but itself, with their SHA-256 and SHA-1"

# Each license expression parses; the LicenseRef ones it uses, it defines.
licenses=$(jq -r '(.packages[] | .licenseDeclared, .licenseConcluded), (.files[] | .licenseConcluded)
    | select(. != null and . != "NOASSERTION" and . != "NONE")' "$sbom" | LC_ALL=C sort -u)
defined=$(jq -r '[.hasExtractedLicensingInfos[]?.licenseId] | join(" ")' "$sbom")
NODE_PATH=/usr/share/nodejs node -e '
    const parse = require("spdx-expression-parse");
    const defined = process.argv[1].split(" ");
    const refs = (node) => node.license ? [node.license] : [...refs(node.left), ...refs(node.right)];
    let failed = false;
    for (const expression of process.argv[2].split("\n")) {
        try {
            for (const id of refs(parse(expression)))
                if (id.startsWith("LicenseRef-") && !defined.includes(id)) {
                    console.log(`not ok - ${expression}: ${id} is in no hasExtractedLicensingInfos`);
                    failed = true;
                }
        } catch (error) {
            console.log(`not ok - ${expression}: no SPDX expression: ${error.message}`);
            failed = true;
        }
    }
    process.exit(failed ? 1 : 0);' "$defined" "$licenses" || t_die "$sbom_name: its licenses"
t_passed "$sbom_name: its $(wc -l <<<"$licenses") license expressions parse; LicenseRefs defined: $defined"

[ -n "$contents" ] || exit 0
# What the link maps found, file by file, as the document's relationships
# give it: "FILE PACKAGE VERSION COUNT PATH".
found=$(jq -r '(.files | map({key: .SPDXID, value: (.fileName | ltrimstr("./"))}) | from_entries) as $file
    | (.packages | map({key: .SPDXID, value: "\(.name) \(.versionInfo)"}) | from_entries) as $package
    | .relationships[] | select(.relationshipType == "CONTAINS" and .comment)
    | "\($file[.spdxElementId]) \($package[.relatedSpdxElement]) \(.comment)"' "$sbom")
jokemsg_in=$(jq -r '(.files | map({key: .SPDXID, value: (.fileName | ltrimstr("./"))}) | from_entries) as $file
    | .relationships[] | select(.relationshipType == "CONTAINS" and .relatedSpdxElement == "SPDXRef-Package-jokemsg")
    | $file[.spdxElementId]' "$sbom")
listed=$(t_release_files "$version")
checked=0
for list in "$contents"/*.tsv; do
    name=$(basename "$list" .tsv)
    file=$(awk -F '\t' -v name="$name" '$1 "-" $2 == name { print $3 }' <<<"$listed")
    [ -n "$file" ] || t_die "$list is of no release file"
    grep -qxF "$file" <<<"$jokemsg_in" || t_die "$sbom_name: $file does not contain jokemsg"
    while IFS=$'\t' read -r package _ package_version _ _ path count; do
        line=$(grep -F "$file ${package%%:*} $package_version linked into jokemsg:" <<<"$found") ||
            t_die "$sbom_name: $file does not hold ${package%%:*} $package_version, whose $path its link map names"
        [[ $line == *" $count of $path"* ]] ||
            t_die "$sbom_name: $file holds ${package%%:*} $package_version, but not $count of $path: $line"
        checked=$((checked + 1))
    done <"$list"
done
t_passed "$sbom_name: the $checked libraries its link maps name, in their files, with their packages and versions"
