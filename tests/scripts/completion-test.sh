#!/usr/bin/env bash
# vextorctl's bash completion, fed partial command lines through a small driver, offers the
# commands, the options of a command, the values of options and the files of the right kind; and it
# knows every command of the program's help and every option the program's parsing takes.
#   completion-test.sh COMPLETION_SCRIPT CLI_SOURCE_DIR VEXTORCTL
set -uo pipefail
script="$1"
src="$2"
vextorctl="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir plant
touch north.bin north.blb north.prj north.pdf notes.txt
# shellcheck disable=SC1090
source "$script" || { echo "the script does not load"; exit 1; }
complete -p vextorctl | grep -q -- '-F _vextorctl' || { echo "no completion registered for vextorctl"; exit 1; }

# What the completion offers for a command line whose last word is being typed (one word a line).
offers() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _vextorctl
  printf '%s\n' "${COMPREPLY[@]}" | sort -u
}
status=0
check() { # LINE WANTED... (a word prefixed by ! must not be offered)
  local line="$1" got w
  shift
  got="$(offers "$line")"
  for w in "$@"; do
    if [[ $w == !* ]]; then
      grep -qx -- "${w#!}" <<<"$got" && { echo "\"$line\" offers ${w#!}: $(echo $got)"; status=1; }
    else
      grep -qx -- "$w" <<<"$got" || { echo "\"$line\" does not offer $w: $(echo $got)"; status=1; }
    fi
  done
}
check "vextorctl " identify read-config for-each set-output '!--port'
check "vextorctl --p" --port --project --progress '!--pacing'
check "vextorctl --port /dev/ttyUSB0 re" read-config read-events reset reply-delay '!identify'
check "vextorctl scan --" --from --to --timeout --stats '!--csv'
check "vextorctl read-events --pacing " task device
check "vextorctl read-events --fast " north.blb plant '!north.bin' '!notes.txt'
check "vextorctl --com 3 dump " north.bin '!north.blb'
check "vextorctl --project " north.prj '!north.bin'
check "vextorctl project " show north.prj
check "vextorctl diff --device " north.bin
check "vextorctl --project north.prj report --read " north.pdf plant '!north.bin'
check "vextorctl report --e" --engineer --events
check "vextorctl set-output " do ao
check "vextorctl for-each " read-config read-events identify plant '!north.bin'
check "vextorctl clock --set " now
check "vextorctl monitor --mq" --mqtt --mqtt-user --mqtt-ca '!--count'
check "vextorctl --project north.prj for-each monitor --" --mqtt --interval --mqtt-user --mqtt-ca
check "vextorctl for-each m" monitor
check "vextorctl monitor --mqtt-ca " notes.txt north.bin plant
VEXTOR_COM7=/dev/null check "vextorctl --com " 7

# Nothing drifts: every command of the help and every option the parser takes is known to it.
commands="$("$vextorctl" --help | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p' | sort -u)"
[ -n "$commands" ] || { echo "no commands read from vextorctl --help"; exit 1; }
for c in $commands; do
  check "vextorctl ${c:0:-1}" "$c"
done
for o in $(grep -ho 'take\(Option\|Flag\)([a-zA-Z]*, QStringLiteral("--[a-z-]*")' "$src"/*.cpp |
           sed 's/.*"\(--[a-z-]*\)".*/\1/' | sort -u); do
  grep -q -- "$o[ \"|)]" "$script" || { echo "the completion does not know $o, which vextorctl takes"; status=1; }
done
[ $status -eq 0 ] && echo ok
exit $status
