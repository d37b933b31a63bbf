# bash completion of the signworks programs (signdesk, cardsim, tagsim,
# cardctl, flashcard, qvt, fontbake), installed once under each name.
# Options come from the program's own --help; an option whose argument is
# written FILE, DIR, IMAGE or PATH there completes file names, one written
# as choices (main|nand) completes those, and the words listed under
# "Commands:" complete as the first argument.

# The argument an option takes as the help text writes it ("FILE", "HOST",
# "main|nand"); empty for an option without one.
_signworks_argument()
{
    printf '%s\n' "$1" |
        sed -n "s/^ *\(-[A-Za-z], \)\{0,1\}$2[ =]\([A-Z][A-Z_]*\|[a-z0-9]*|[a-z0-9|]*\).*/\2/p" | head -n1
}

_signworks()
{
    local cur prev words cword split
    _init_completion -s || return

    local help
    help=$("$1" --help 2>/dev/null) || return
    if [[ $prev == -* ]]; then
        local argument
        argument=$(_signworks_argument "$help" "$prev")
        case $argument in
            *DIR*) _filedir -d; return ;;
            *FILE* | *IMAGE* | *PATH* | *PNG*) _filedir; return ;;
            *"|"*) COMPREPLY=($(compgen -W "${argument//|/ }" -- "$cur")); return ;;
            ?*) return ;;
        esac
    fi
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(printf "%s\n" "$help" | _parse_help -)' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    local commands
    commands=$(printf '%s\n' "$help" | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
    if [[ -n $commands ]]; then
        local i has_command=""
        for ((i = 1; i < cword; i++)); do
            if [[ ${words[i]} == -* ]]; then
                # An option's value is no command.
                [[ ${words[i]} != *=* && -n $(_signworks_argument "$help" "${words[i]}") ]] && ((i++))
                continue
            fi
            # An ADDRESS:PORT before the command (cardctl) is no command either.
            [[ ${words[i]} =~ ^[0-9.]+:[0-9]+$ ]] && continue
            has_command=1
            break
        done
        if [[ -z $has_command ]]; then
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            return
        fi
    fi
    _filedir
} &&
    complete -F _signworks signdesk cardsim tagsim cardctl flashcard qvt fontbake

# ex: filetype=sh
