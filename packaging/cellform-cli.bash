# Bash completion for cellform-cli: its subcommands, each subcommand's options, the choices of an option
# that lists them (--format) and file names elsewhere. The words come from the program's own --help, so
# they follow the program that is installed.

# The option names that start the lines of a --help text's option list ("-h,--help" gives both).
_cellform_cli_options() {
    sed -n 's/^  \(-[^ ]*\).*/\1/p' <<<"$1" | tr ',' ' '
}

# Sets the replies to compgen's words for its arguments, one a line (file names may hold blanks).
_cellform_cli_reply() {
    mapfile -t COMPREPLY < <(compgen "$@")
}

_cellform_cli() {
    local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} prev="" subcommand="" i help line
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # The subcommand is the first word after the program that is not an option.
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* ]]; then
            subcommand=${COMP_WORDS[i]}
            break
        fi
    done
    COMPREPLY=()
    if [[ -z $subcommand ]]; then
        help=$("$program" --help 2>/dev/null)
        if [[ $cur == -* ]]; then
            _cellform_cli_reply -W "$(_cellform_cli_options "$help")" -- "$cur"
        else
            _cellform_cli_reply -W "$(sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$help")" \
                -- "$cur"
        fi
        return 0
    fi
    help=$("$program" "$subcommand" --help 2>/dev/null)
    # After an option that takes a value: its listed choices, or a file name (paths are the usual value).
    if [[ $prev == -* ]]; then
        line=$(grep -E -m1 "^  (-[^ ,]+,)?${prev}( |$)" <<<"$help")
        if [[ $line =~ :\{([^}]*)\} ]]; then
            _cellform_cli_reply -W "${BASH_REMATCH[1]//,/ }" -- "$cur"
            return 0
        fi
        if [[ $line =~ ^\ \ [^\ ]+\ +(TEXT|INT|UINT|FLOAT|NUMBER) ]]; then
            compopt -o filenames 2>/dev/null
            _cellform_cli_reply -f -- "$cur"
            return 0
        fi
    fi
    if [[ $cur == -* ]]; then
        _cellform_cli_reply -W "$(_cellform_cli_options "$help")" -- "$cur"
    else
        compopt -o filenames 2>/dev/null
        _cellform_cli_reply -f -- "$cur"
    fi
}

complete -F _cellform_cli cellform-cli
