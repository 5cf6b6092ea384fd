# Completes LINE as bash does when Tab is pressed at its end, and prints each
# command line the completion offers, one a line.
# Usage: bash complete.bash BASH_COMPLETION COMPLETION_SCRIPT PROGRAM_DIR LINE
source "$1"
source "$2"
PATH=$3:$PATH
COMP_LINE=$4
COMP_POINT=${#COMP_LINE}
# Options such as nospace only tell readline how to insert; none runs here.
compopt() { :; }

# readline's words: blanks part them, and a run of '=' or ':' is a word.
set -f
COMP_WORDS=()
for word in $COMP_LINE; do
    while [[ $word =~ ^([^=:]*)([=:]+)(.*)$ ]]; do
        [[ ${BASH_REMATCH[1]} ]] && COMP_WORDS+=("${BASH_REMATCH[1]}")
        COMP_WORDS+=("${BASH_REMATCH[2]}")
        word=${BASH_REMATCH[3]}
    done
    [[ $word ]] && COMP_WORDS+=("$word")
done
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))

# What readline replaces: the last word, or nothing after a word break.
current=${COMP_WORDS[COMP_CWORD]}
[[ $current =~ ^[=:]+$ ]] && current=

[[ $(complete -p "${COMP_WORDS[0]}") =~ -F\ ([^ ]+) ]] || exit 1
"${BASH_REMATCH[1]}" "${COMP_WORDS[0]}" "$current" "${COMP_WORDS[COMP_CWORD - 1]}"
for reply in "${COMPREPLY[@]}"; do
    printf '%s\n' "${COMP_LINE%"$current"}$reply"
done
