#!/bin/bash
# Only the five functions of the C interface may leave the library.
# Usage: pruefe_symbole.sh libkalwhost.so.1
set -u
ist=$(nm -D --defined-only "$1" | awk '$2 ~ /^[TDBRVWiu]$/ {print $3}' | sed 's/@.*//' | sort | tr '\n' ' ')
soll='kalwhost_abi_version kalwhost_close kalwhost_connect kalwhost_exec kalwhost_free '
if [ "$ist" != "$soll" ]; then
  echo "exported: $ist"
  echo "expected: $soll"
  exit 1
fi
soname=$(objdump -p "$1" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = libkalwhost.so.1 ] || { echo "soname: $soname"; exit 1; }
