#!/usr/bin/env bash
# Checks the files that go into an Android tree: Android.bp must parse and be formatted as Soong's
# own formatter bpfmt wants it, name only files that exist and none of the host stand-ins or test
# code, and the VINTF manifest fragments must be well-formed XML.
set -euo pipefail
cd "$(dirname "$0")/.."

# bpfmt -l names every file it would reformat but exits 0 all the same; a parse error exits
# nonzero.
unformatted=$(bpfmt -l Android.bp)
if [ -n "$unformatted" ]; then
    echo "check-device-files: not formatted as bpfmt wants: $unformatted" >&2
    bpfmt -d Android.bp >&2
    exit 1
fi

# Every path Android.bp names (the quoted strings with a slash) must exist and lie outside the
# host-only folders.
bad=0
for path in $(grep -oE '"[^"]*/[^"]*"' Android.bp | tr -d '"'); do
    case "$path" in
        host/* | tests/* | tools/*)
            echo "check-device-files: Android.bp names host-only $path" >&2
            bad=1
            ;;
    esac
    [ -e "$path" ] || { echo "check-device-files: Android.bp names missing $path" >&2; bad=1; }
done
[ "$bad" -eq 0 ] || exit 1

shopt -s nullglob
fragments=(example-service/*.xml)
[ ${#fragments[@]} -gt 0 ] || { echo "check-device-files: no VINTF fragment found" >&2; exit 1; }
xmllint --noout "${fragments[@]}"
echo "check-device-files: Android.bp and ${fragments[*]} are fine"
