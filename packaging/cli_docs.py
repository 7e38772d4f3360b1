#!/usr/bin/env python3
"""Writes the manual page and the bash completion of orvina-cli from its own --help.

    cli_docs.py ORVINA_CLI CHANGELOG MANPAGE_OUT COMPLETION_OUT

The help is the one description of the command line: every command, its actions and their options
come from `orvina-cli --help`, `orvina-cli VERB --help` and `orvina-cli VERB ACTION --help`, run in
English and without a display. The page's date is the date of the changelog's newest entry, so
that the same sources give the same page.
"""

import concurrent.futures
import email.utils
import os
import re
import subprocess
import sys
import tempfile

SECTION = re.compile(r"^([A-Z][A-Za-z ]*):$")
PLACEHOLDER = re.compile(r"<([^>]+)>")


class Help:
    """One --help text: usage lines, description, and the entries of its sections."""

    def __init__(self, text):
        self.usage = []
        self.description = []
        self.sections = {}
        current = None
        for line in text.splitlines():
            match = SECTION.match(line)
            if match:
                current = self.sections.setdefault(match.group(1), [])
            elif current is not None:
                current.append(line)
            elif line.startswith("Usage: "):
                self.usage.append(line[len("Usage: "):].strip())
            elif self.usage and line.startswith("       ") and not self.description:
                self.usage.append(line.strip())
            elif line.strip():
                self.description.append(line.strip())

    def options(self):
        """[(names, placeholder or None, text)] of the "Options:" section."""
        entries = []
        for line in self.sections.get("Options", []):
            if re.match(r"^  -", line):
                parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
                optdef, text = parts[0], parts[1] if len(parts) > 1 else ""
                names = re.findall(r"--?[A-Za-z0-9][\w-]*", optdef.split("<")[0])
                value = PLACEHOLDER.search(optdef)
                entries.append([names, value.group(1) if value else None, text.strip()])
            elif line.strip() and entries:
                entries[-1][2] += " " + line.strip()
        return entries

    def commands(self):
        """[(verb, summary)] of the "Commands:" section."""
        result = []
        for line in self.sections.get("Commands", []):
            if line.startswith("  ") and line.strip():
                verb, _, summary = line.strip().partition(" ")
                result.append((verb, summary.strip()))
        return result

    def actions(self):
        """[(usage, text)] of the "Actions:" section: "file list [--org ID]" and its description."""
        result = []
        for line in self.sections.get("Actions", []):
            if re.match(r"^  \S", line):
                result.append([line.strip(), ""])
            elif line.startswith("    ") and result:
                result[-1][1] = (result[-1][1] + " " + line.strip()).strip()
        return [(usage, text) for usage, text in result]


def quiet_env(home):
    """English, no display, and a home of its own: asking for help must not touch the user's settings."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LC_ALL": "C.UTF-8",
           "LANG": "C.UTF-8", "XDG_CONFIG_HOME": os.path.join(home, "config"),
           "XDG_DATA_HOME": os.path.join(home, "data"), "QT_QPA_PLATFORM": "offscreen"}
    # A sanitized build keeps its options.
    for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "LD_LIBRARY_PATH"):
        if name in os.environ:
            env[name] = os.environ[name]
    return env


def run_help(program, home, *words):
    done = subprocess.run([program, *words, "--help"], env=quiet_env(home), capture_output=True, text=True,
                          timeout=60)
    if done.returncode != 0 or "Usage:" not in done.stdout:
        sys.exit(f"{program} {' '.join(words)} --help failed ({done.returncode}): {done.stderr.strip()}")
    return Help(done.stdout)


def read_commands(program):
    """The top help and, per verb, its help and the helps of its actions."""
    with tempfile.TemporaryDirectory() as home:
        top = run_help(program, home)
        verbs = [verb for verb, _ in top.commands()]
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            verb_helps = dict(zip(verbs, pool.map(lambda v: run_help(program, home, v), verbs)))
            jobs = {}
            for verb, help_ in verb_helps.items():
                for usage, _ in help_.actions():
                    action = usage.split()[1]
                    jobs[(verb, action)] = pool.submit(run_help, program, home, verb, action)
            action_helps = {key: job.result() for key, job in jobs.items()}
        version = subprocess.run([program, "--version"], env=quiet_env(home), capture_output=True, text=True,
                                 timeout=60).stdout.split()[-1]
    return top, verb_helps, action_helps, version


# ---- the manual page -----------------------------------------------------------------------------


def roff(text):
    """Text for a roff line: backslashes shown, options' hyphens as minus signs."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w])-", r"\\-", text)
    text = re.sub(r"(?<=\\-)-", r"\\-", text)
    return text


def roff_line(text):
    text = roff(text)
    return "\\&" + text if text.startswith((".", "'")) else text


def option_tag(names, value):
    tag = ", ".join(f"\\fB{roff(name)}\\fR" for name in names)
    return tag + (f" \\fI{roff(value)}\\fR" if value else "")


def option_list(options, lines):
    for names, value, text in options:
        if "--help" in names:
            continue
        lines += [".TP", option_tag(names, value), roff_line(text)]


def usage_line(usage):
    """"file list [--org ID]" with the command words in bold."""
    words = usage.split(" ")
    fixed = []
    for word in words:
        if word.startswith(("[", "-", "<")) or word.isupper() or not re.match(r"^[a-z][\w-]*$", word):
            break
        fixed.append(word)
    rest = " ".join(words[len(fixed):])
    return f"\\fBorvina\\-cli {roff(' '.join(fixed))}\\fR" + (f" {roff(rest)}" if rest else "")


def manual_page(top, verb_helps, action_helps, date, version):
    description = [line for line in top.description if not line.startswith("Exit codes:")]
    summary = description[0].rstrip(".") if description else "Orvina without windows"
    lines = [
        ".\\\" Generated from the program's --help by packaging/cli_docs.py.",
        f'.TH ORVINA\\-CLI 1 "{date}" "Orvina {roff(version)}" "User Commands"',
        ".SH NAME",
        f"orvina\\-cli \\- {roff(summary)}",
        ".SH SYNOPSIS",
        "\\fBorvina\\-cli\\fR [\\fIglobal options\\fR] \\fIcommand\\fR [\\fIoptions\\fR] [\\fIarguments\\fR]",
        ".SH DESCRIPTION",
        "\\fBorvina\\-cli\\fR does the work of \\fBorvina\\fR(1) without windows, for scripts and batch runs.",
        *[roff_line(line) for line in description[1:]],
        ".PP",
        "The data folder and the database are those of the settings of the user who runs it, unless "
        "\\fB\\-\\-data\\-folder\\fR or \\fB\\-\\-database\\fR names others. "
        "Every command and every action has its own \\fB\\-\\-help\\fR.",
        ".SH OPTIONS",
        "These options stand before the command.",
    ]
    for names, value, text in top.options():
        lines += [".TP", option_tag(names, value), roff_line(text)]
    lines += [".SH COMMANDS"]
    for verb, help_ in verb_helps.items():
        lines += [f".SS {verb}"]
        lines += [roff_line(" ".join(help_.description))]
        actions = help_.actions()
        if not actions:
            for usage in help_.usage:
                lines += [".PP", usage_line(usage.replace("orvina-cli [global options] ", "").replace("orvina-cli ", ""))]
            option_list(help_.options(), lines)
            continue
        for usage, text in actions:
            action = usage.split()[1]
            lines += [".PP", usage_line(usage), ".RS", roff_line(text)]
            option_list(action_helps[(verb, action)].options(), lines)
            lines += [".RE"]
    exit_codes = [line for line in top.description if line.startswith("Exit codes:")]
    lines += [".SH EXIT STATUS", roff_line(exit_codes[0][len("Exit codes:"):].strip() if exit_codes else "0 on success.")]
    lines += [
        ".SH ENVIRONMENT",
        ".TP",
        "\\fBLANG\\fR, \\fBLC_ALL\\fR, \\fBLC_MESSAGES\\fR",
        "The language of the messages.",
        ".TP",
        "\\fBhttp_proxy\\fR, \\fBhttps_proxy\\fR, \\fBno_proxy\\fR",
        "The proxy of commands that reach the network without the settings of the database.",
        ".SH FILES",
        ".TP",
        "\\fI~/.config/Kelvora/Orvina.conf\\fR",
        "The settings needed before the database is open (data folder, database, server address).",
        ".TP",
        "\\fI~/.local/share/Kelvora/Orvina/\\fR",
        "The default data folder: the embedded database \\fIOrvina.fdb\\fR, backups, logs and the "
        "certificate stores.",
        ".SH SEE ALSO",
        "\\fBorvina\\fR(1)",
    ]
    return "\n".join(lines) + "\n"


# ---- the bash completion -------------------------------------------------------------------------


def option_words(options):
    """"--org=ID" for an option with a value, "--json" for one without."""
    words = []
    for names, value, _ in options:
        for name in names:
            if name.startswith("--") or len(names) == 1:
                words.append(f"{name}={value}" if value else name)
    return " ".join(words)


def value_kind(placeholder):
    words = set(re.split(r"[^A-Z0-9]+", placeholder))
    if words & {"DIR", "FOLDER"}:
        return "dirs"
    if words & {"FILE", "PATH", "PDF", "OUT", "IN", "PEM", "P12", "XML", "DBF"}:
        return "files"
    return ""


def completion(top, verb_helps, action_helps):
    placeholders = set()
    scopes = {}
    actions = {}
    for verb, help_ in verb_helps.items():
        scopes[verb] = option_words(help_.options())
        names = [usage.split()[1] for usage, _ in help_.actions()]
        if names:
            actions[verb] = " ".join(names)
        for name in names:
            scopes[f"{verb} {name}"] = option_words(action_helps[(verb, name)].options())
    for help_ in [top, *verb_helps.values(), *action_helps.values()]:
        placeholders.update(value for _, value, _ in help_.options() if value)

    def case(entries):
        return "\n".join(f'    "{key}") echo "{value}" ;;' for key, value in entries.items())

    files = " | ".join(sorted(p for p in placeholders if value_kind(p) == "files")) or "-"
    dirs = " | ".join(sorted(p for p in placeholders if value_kind(p) == "dirs")) or "-"
    return f"""# bash completion for orvina-cli                            -*- shell-script -*-
# Generated from the program's --help by packaging/cli_docs.py.

_orvina_cli_verbs="{' '.join(verb for verb, _ in top.commands())}"
_orvina_cli_global="{option_words(top.options())}"

# The actions of a command that has them.
_orvina_cli_actions()
{{
    case "$1" in
{case(actions)}
    esac
}}

# The options of a command or of a command's action; "--org=ID" takes a value.
_orvina_cli_options()
{{
    case "$1" in
{case(scopes)}
    esac
}}

_orvina_cli()
{{
    local cur=${{COMP_WORDS[COMP_CWORD]}} prev=${{COMP_WORDS[COMP_CWORD - 1]}}
    local verb="" action="" known="$_orvina_cli_global" i word optdef names
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${{COMP_WORDS[i]}}
        if [[ $word == -* ]]; then
            # An option with a value takes the next word with it.
            for optdef in $known; do
                if [[ $optdef == "$word="* ]]; then
                    ((i++))
                    break
                fi
            done
        elif [[ -z $verb ]]; then
            verb=$word
            known="$_orvina_cli_global $(_orvina_cli_options "$verb")"
        elif [[ -z $action && -n $(_orvina_cli_actions "$verb") ]]; then
            action=$word
            known="$_orvina_cli_global $(_orvina_cli_options "$verb $action")"
        fi
    done

    if [[ $prev == -* ]]; then
        for optdef in $known; do
            if [[ $optdef == "$prev="* ]]; then
                optdef=${{optdef#*=}}
                case "$optdef" in
                {files}) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")) ;;
                {dirs}) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur")) ;;
                *[a-z]*'|'*) COMPREPLY=($(compgen -W "${{optdef//|/ }}" -- "$cur")) ;;
                esac
                return 0
            fi
        done
    fi
    if [[ $cur == -* ]]; then
        names=""
        for optdef in $known; do names+=" ${{optdef%%=*}}"; done
        COMPREPLY=($(compgen -W "$names" -- "$cur"))
    elif [[ -z $verb ]]; then
        COMPREPLY=($(compgen -W "$_orvina_cli_verbs" -- "$cur"))
    elif [[ -z $action && -n $(_orvina_cli_actions "$verb") ]]; then
        COMPREPLY=($(compgen -W "$(_orvina_cli_actions "$verb")" -- "$cur"))
    else
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
    return 0
}} &&
    complete -F _orvina_cli orvina-cli
"""


def changelog_date(path):
    with open(path, encoding="utf-8") as changelog:
        for line in changelog:
            if line.startswith(" -- "):
                stamp = line.split(">", 1)[1].strip()
                return email.utils.parsedate_to_datetime(stamp).strftime("%Y-%m-%d")
    sys.exit(f"{path}: no entry")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program, changelog, manpage, completion_out = sys.argv[1:]
    top, verb_helps, action_helps, version = read_commands(program)
    if not verb_helps:
        sys.exit(f"{program} --help lists no commands")
    with open(manpage, "w", encoding="utf-8") as out:
        out.write(manual_page(top, verb_helps, action_helps, changelog_date(changelog), version))
    with open(completion_out, "w", encoding="utf-8") as out:
        out.write(completion(top, verb_helps, action_helps))


if __name__ == "__main__":
    main()
