#!/usr/bin/env python3
"""Writes the bash completion of a command from what its --help says.

make_completion.py PROGRAM OUTPUT

Every option the help text names is offered: "-n", "--pages", "-0", ... An option followed by
a metavariable ("--out DIR", "--pages N") takes a value: DIR completes folders, FILE and PATH
complete file names, other values are left to the user. "--opt=a|b" offers the listed values.
Words that are no option complete as file and folder names (the documents to split)."""
import re
import subprocess
import sys

# An option: a dash not glued to a word ("1-3" and "NUL-separated" are no options), then a
# letter or digit. What follows, a space or "=" and a metavariable or a list of values, is its
# argument.
OPTION = re.compile(
    r"(?<![\w-])(--?[A-Za-z0-9][\w-]*)"
    r"(?:(=|\[=| )(\[?[A-Z][A-Z0-9_]*\]?|[a-z][\w-]*(?:\|[a-z][\w-]*)+\]?))?"
)
# "-o, --out DIR": the short option takes what the long one takes.
ALIAS = re.compile(r"(?<![\w-])(-[A-Za-z0-9]), (--[A-Za-z0-9][\w-]*)")
FOLDER_VALUES = {"DIR", "DIRECTORY", "FOLDER"}
FILE_VALUES = {"FILE", "PATH", "LIST"}


def options_of(help_text):
    """{option: kind}, kind None (a flag), "dir", "file", "value" or a list of values."""
    options = {}
    for match in OPTION.finditer(help_text):
        name, joint, argument = match.group(1), match.group(2), match.group(3)
        kind = None
        if argument:
            word = argument.strip("[]")
            if "|" in word:
                kind = word.split("|")
            elif word in FOLDER_VALUES:
                kind = "dir"
            elif word in FILE_VALUES:
                kind = "file"
            else:
                kind = "value"
            if joint == " " and isinstance(kind, list):
                kind = None  # "-x a|b" in prose: not a value list
        if options.get(name) is None:
            options[name] = kind
    for match in ALIAS.finditer(help_text):
        short, long = match.group(1), match.group(2)
        if options.get(short) is None:
            kind = options.get(long)
            options[short] = "value" if isinstance(kind, list) else kind
    return options


def quoted_case(names):
    return "|".join(names)


def script(program, options):
    function = "_" + re.sub(r"\W", "_", program)
    words = sorted(n + ("=" if isinstance(k, list) else "") for n, k in options.items())
    lines = [
        f"# bash completion for {program}, generated from `{program} --help` at build time.",
        f"{function}()",
        "{",
        '    local cur="${COMP_WORDS[COMP_CWORD]}" prev="" option=""',
        '    ((COMP_CWORD > 0)) && prev="${COMP_WORDS[COMP_CWORD - 1]}"',
        "    # bash splits \"--opt=value\" at the \"=\": find the option the value belongs to.",
        '    if [[ $cur == "=" ]]; then',
        '        option=$prev cur=""',
        '    elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then',
        '        option="${COMP_WORDS[COMP_CWORD - 2]}"',
        "    fi",
        '    if [[ -n $option ]]; then',
        '        case "$option" in',
    ]
    for name, kind in sorted(options.items()):
        if isinstance(kind, list):
            values = " ".join(kind)
            lines.append(f'        {name}) COMPREPLY=($(compgen -W "{values}" -- "$cur")) ;;')
    for kind, action in (("dir", "compgen -d"), ("file", "compgen -f")):
        names = sorted(n for n, k in options.items() if k == kind and n.startswith("--"))
        if names:
            lines.append(f'        {quoted_case(names)}) COMPREPLY=($({action} -- "$cur")) ;;')
    lines += [
        "        *) COMPREPLY=() ;;",
        "        esac",
        "        return",
        "    fi",
        '    case "$prev" in',
    ]
    by_kind = {}
    for name, kind in options.items():
        if isinstance(kind, str):
            by_kind.setdefault(kind, []).append(name)
    actions = {
        "dir": 'COMPREPLY=($(compgen -d -- "$cur"))',
        "file": 'COMPREPLY=($(compgen -f -- "$cur"))',
        "value": "COMPREPLY=()",
    }
    for kind in ("dir", "file", "value"):
        if kind in by_kind:
            lines.append(f"    {quoted_case(sorted(by_kind[kind]))}) {actions[kind]}; return ;;")
    lines += [
        "    esac",
        '    if [[ $cur == -* ]]; then',
        f'        COMPREPLY=($(compgen -W "{" ".join(words)}" -- "$cur"))',
        '        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace',
        "        return",
        "    fi",
        '    COMPREPLY=($(compgen -f -- "$cur"))',
        "}",
        f"complete -o filenames -F {function} {program}",
        "",
    ]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program_path, output = sys.argv[1], sys.argv[2]
    help_text = subprocess.run([program_path, "--help"], capture_output=True, text=True,
                               check=True).stdout
    options = options_of(help_text)
    # The program answers these itself; a help text need not name them.
    for name in ("--help", "--version"):
        subprocess.run([program_path, name], capture_output=True, check=True)
        options.setdefault(name, None)
    program = re.sub(r"^.*/", "", program_path)
    with open(output, "w", encoding="utf-8") as out:
        out.write(script(program, options))


if __name__ == "__main__":
    main()
