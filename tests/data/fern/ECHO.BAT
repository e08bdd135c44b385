# A batch file of the remote file operation that hands back what it got: the
# remote name, the call letter and its arguments, each on a line of its own.
{
    printf '%s\n' "$RemFile"
    printf 'Call=%s\n' "$Call"
    for a in "$@"; do printf 'Arg=%s\n' "$a"; done
} > "$LocFile"
