#!/usr/bin/env bash
# Compares the content (images, sounds, scene files) that two builds' tools
# generated: the program embeds these bytes, so every build type, and the
# Windows build that takes them from the Linux tools, must agree.
# Usage: compare_content.sh BUILD_DIR_A BUILD_DIR_B
set -euo pipefail
a="$1/content"
b="$2/content"
status=0
count=0
for file in "$a"/*; do
  name=$(basename "$file")
  case "$name" in *.tmp) continue ;; esac
  count=$((count + 1))
  if [ ! -f "$b/$name" ]; then
    echo "content: $name is missing from $2" >&2
    status=1
  elif ! cmp -s "$file" "$b/$name"; then
    echo "content: $name differs between $1 and $2 ($(stat -c %s "$file") and $(stat -c %s "$b/$name") bytes)" >&2
    status=1
  fi
done
if [ "$count" -eq 0 ]; then
  echo "content: nothing generated in $1" >&2
  exit 1
fi
[ "$status" -eq 0 ] && echo "content: $count generated files agree between $1 and $2"
exit "$status"
