#!/usr/bin/env bash
# qrvk end to end: build an archive from a folder, list it, extract every
# resource back, and check that building again gives the same bytes.
set -euo pipefail
qrvk="$1"
fixtures="$2"
built="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$qrvk" create "$work/a.qvk" "$fixtures/folder"
"$qrvk" list "$work/a.qvk" > "$work/list.txt"
diff -u "$fixtures/list.txt" "$work/list.txt"

for file in "$fixtures"/folder/*; do
  base="$(basename "$file")"
  type="${base:0:4}"
  rest="${base:5}"
  id="${rest%%.*}"
  "$qrvk" extract "$work/a.qvk" "$type" "$id" "$work/out"
  cmp "$file" "$work/out"
done

"$qrvk" create "$work/b.qvk" "$fixtures/folder"
cmp "$work/a.qvk" "$work/b.qvk"
# The archive the build made from the same folder.
if [ -n "$built" ]; then cmp "$work/a.qvk" "$built"; fi

# Refusals: a file name that names no resource, a file that is no archive,
# a resource that is not there.
mkdir "$work/bad"
echo x > "$work/bad/picture.png"
if "$qrvk" create "$work/c.qvk" "$work/bad" 2>/dev/null; then exit 1; fi
[ ! -e "$work/c.qvk" ]
if "$qrvk" list "$work/list.txt" 2>/dev/null; then exit 1; fi
if "$qrvk" extract "$work/a.qvk" tBMP 6 "$work/out" 2>/dev/null; then exit 1; fi
echo "qrvk: all good"
