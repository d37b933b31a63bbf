# bash completion of the signworks programs (signdesk, cardsim, tagsim,
# cardctl, flashcard, qvt, fontbake), installed once under each name.
# Options come from the program's own --help; an option whose argument is
# written FILE, DIR, IMAGE or PATH there completes file names, and the
# words listed under "Commands:" complete as the first argument.

_signworks()
{
    local cur prev words cword split
    _init_completion -s || return

    local help
    help=$("$1" --help 2>/dev/null) || return
    if [[ $prev == -* ]]; then
        local argument
        argument=$(printf '%s\n' "$help" |
            sed -n "s/^ *\(-[A-Za-z], \)\{0,1\}${prev}[ =]\([A-Z][A-Z_]*\).*/\2/p" | head -n1)
        case $argument in
            *DIR*) _filedir -d; return ;;
            *FILE* | *IMAGE* | *PATH* | *PNG*) _filedir; return ;;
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
            [[ ${words[i]} != -* ]] && has_command=1 && break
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
