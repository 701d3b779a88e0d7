# bash completion of the ov programs' options and commands. Installed under each program's
# name in bash-completion's completions directory.

# The options of each program, and the commands of those that take one.
_ov_options() {
  case "$1" in
    ov) echo "--system --database --user --group --level --owner-checks --users --task
              --keys --colours --colors --comm --keep-comm --modem-init --modem-init2
              --help --version" ;;
    ovsetup) echo "--demo --generate --empty --write-back --force --data --help --version" ;;
    ovfile) echo "--key --hex --replace --record-length --page-size --variable --alternate
                  --help --version" ;;
    ovmailgate) echo "--dry-run --sendmail --from --help --version" ;;
    ovtrash) echo "--system --database --user --older-than --help --version" ;;
    ovdedupe) echo "--system --database --user --help --version" ;;
    ovquery) echo "--system --database --field --help --version" ;;
    ovimport) echo "--undo --help --version" ;;
    *) echo "--help --version" ;;
  esac
}
_ov_commands() {
  case "$1" in
    ov) echo "ovmain ovchange ovcounter ovkeep7 ovkeep5 ovkeeptask ovkeepltr" ;;
    ovfile) echo "stat dump get load check copy create" ;;
    ovtrash) echo "list restore purge" ;;
    ovdedupe) echo "merge" ;;
  esac
}

_ov_complete() {
  local program=${1##*/} cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  case "$prev" in
    --system|--demo|--empty|--write-back|--data|--comm)
      COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --owner-checks) COMPREPLY=($(compgen -W "on off" -- "$cur")); return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_ov_options "$program")" -- "$cur"))
    return
  fi
  local word has_command=
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    [[ " $(_ov_commands "$program") " == *" $word "* ]] && has_command=1
  done
  if [[ -z $has_command && -n $(_ov_commands "$program") ]]; then
    COMPREPLY=($(compgen -W "$(_ov_commands "$program")" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

complete -F _ov_complete ov ovmain ovsetup ovfile ovkeys ovmailgate ovtrash ovdedupe ovquery ovimport \
  ovchange ovcounter ovkeep7 ovkeep5 ovkeeptask ovkeepltr
