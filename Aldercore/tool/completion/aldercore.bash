# Bash completion for aldercore: its subcommands, each one's options, the names
# `aldercore schema` takes, and input files. Everything is read from the tool's own
# help at completion time, so the completion cannot drift from the tool.

# The names a help section lists, one per line: "Subcommands:" lists "  name  summary",
# where a name may be two words ("contract validate").
_aldercore_section() {
  sed -n "/^$2:\$/,/^\$/{/^  /{s/^  //;s/  .*//;p}}" <<<"$1"
}

_aldercore() {
  local tool=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]}
  local help names name
  COMPREPLY=()
  help=$("$tool" --help 2>/dev/null) || return 0
  names=$(_aldercore_section "$help" Subcommands)

  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$(cut -d' ' -f1 <<<"$names" | sort -u) --help --version" \
      -- "$cur")
    return 0
  fi

  local first=${COMP_WORDS[1]}
  if [[ $first == schema ]]; then
    local schemas
    schemas=$("$tool" schema --help 2>/dev/null)
    if ((COMP_CWORD == 2)); then
      mapfile -t COMPREPLY < <(compgen -W "$( (_aldercore_section "$schemas" Subcommands
        _aldercore_section "$schemas" Records) | cut -d' ' -f1 | sort -u) --help" -- "$cur")
    elif ((COMP_CWORD == 3)); then
      mapfile -t COMPREPLY < <(compgen -W "$(_aldercore_section "$schemas" Subcommands |
        sed -n "s/^${COMP_WORDS[2]} //p")" -- "$cur")
    fi
    return 0
  fi

  # A two-word subcommand takes its second word first.
  local actions
  actions=$(sed -n "s/^$first \\([a-z-]*\\)\$/\\1/p" <<<"$names")
  if [[ -n $actions ]]; then
    if ((COMP_CWORD == 2)); then
      mapfile -t COMPREPLY < <(compgen -W "$actions" -- "$cur")
      return 0
    fi
    name="$first ${COMP_WORDS[2]}"
  else
    name=$first
  fi

  if [[ $cur == -* ]]; then
    local usage
    # shellcheck disable=SC2086  # a two-word name is two arguments
    usage=$("$tool" $name --help 2>/dev/null | head -n 1)
    mapfile -t COMPREPLY < <(compgen -W "$(grep -o -- '--[a-z-]*' <<<"$usage") --help" -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
  return 0
}

complete -o filenames -F _aldercore aldercore
