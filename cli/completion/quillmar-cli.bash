# bash completion for quillmar-cli
_quillmar_cli() {
    local cur prev command
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="locate list show channels export convert check find diff fit"
    local fields="card same_as bandwidth characteristic_impedance max_ac_voltage max_dc_voltage max_carry_ac_current max_carry_dc_current max_switching_ac_current max_switching_dc_current max_carry_ac_power max_carry_dc_power max_switching_ac_power max_switching_dc_power settling_time changeover wire_mode config configurable disable_check"
    local fit_columns="verdict binding value limit headroom over field source"
    command=""
    local word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case " $commands " in *" $word "*) command=$word; break ;; esac
    done
    case $prev in
        --db) COMPREPLY=($(compgen -f -X '!*.[iI][nN][iI]' -- "$cur") $(compgen -d -- "$cur")); return ;;
        --format) COMPREPLY=($(compgen -W "text json jsonl tsv csv" -- "$cur")); return ;;
        --fields)
            local chosen=$fields
            [ "$command" = fit ] && chosen="$fit_columns $fields"
            COMPREPLY=($(compgen -W "$chosen" -- "${cur##*,}")); return ;;
        --voltage|--current|--frequency|--impedance|--derate) return ;;
        --card) return ;;
    esac
    if [ -z "$command" ]; then
        COMPREPLY=($(compgen -W "$commands --help --help-all --version" -- "$cur"))
        return
    fi
    local options="--help --help-all"
    case $command in
        locate) options="$options --json" ;;
        list|show|find) options="$options --db --json --format --fields" ;;
        check) options="$options --db --json --format" ;;
        diff) options="$options --json --format" ;;
        channels) options="$options --db --json --format" ;;
        export) options="$options --db" ;;
        convert) options="$options --verbose --force --json --format" ;;
        fit) options="$options --voltage --current --ac --dc --hot --cold --frequency --impedance --derate --all --card --db --json --format --fields" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [ "$command" = find ]; then
        COMPREPLY=($(compgen -W "$fields" -- "$cur"))
    elif [ "$command" = convert ] || [ "$command" = diff ]; then
        COMPREPLY=($(compgen -f -X '!*.[iIcC][nNsS][iIvV]' -- "$cur") $(compgen -d -- "$cur"))
    fi
}
complete -o filenames -F _quillmar_cli quillmar-cli
