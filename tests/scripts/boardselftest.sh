#!/bin/sh
# Runs the board's self-test as a root shell, ssh or a container would:
# without XDG_RUNTIME_DIR. Usage: boardselftest.sh quiet|debuglines command...
#   quiet       the self-test passes and writes nothing on standard error;
#   debuglines  with QT_LOGGING_RULES turning the library's category on, it
#               passes and the library's debug lines show on standard error.
mode=$1
shift
err=$(mktemp "${TMPDIR:-/tmp}/qb-boardselftest.XXXXXX") || exit 1
trap 'rm -f "$err"' EXIT
if [ "$mode" = debuglines ]; then
  QT_LOGGING_RULES="core.debug=true"
  export QT_LOGGING_RULES
fi
env -u XDG_RUNTIME_DIR "$@" 2> "$err"
rc=$?
cat "$err" >&2
[ $rc -eq 0 ] || exit $rc
case $mode in
  quiet)
    if [ -s "$err" ]; then
      echo "FAIL: the self-test wrote on standard error" >&2
      exit 1
    fi ;;
  debuglines)
    for line in "core: Destroy CustomWritingItem" "core: Destroy CustomTableItem"; do
      grep -q "$line" "$err" || { echo "FAIL: no \"$line\" on standard error" >&2; exit 1; }
    done ;;
  *)
    echo "usage: $0 quiet|debuglines command..." >&2
    exit 2 ;;
esac
echo PASS
