#include "CommandTable.h"

#include <QRegularExpression>
#include <QSet>
#include <map>

namespace vextor::cli {

std::vector<Command> allCommands() {
    std::vector<Command> all;
    for (auto group : {deviceCommands, scanCommands, configCommands, eventCommands, projectCommands,
                       monitorCommands, forEachCommands, reportCommands})
        for (const Command& c : group())
            all.push_back(c);
    return all;
}

const std::vector<GlobalOption>& globalOptions() {
    static const std::vector<GlobalOption> options{
        {"--port",
         "  --port PATH        the serial device (a USB adapter, or the pseudo-terminal of vextor-sim)\n"},
        {"--com", "  --com N            port number 1..99, resolved by the port map (VEXTOR_COM<N>,\n"
                  "                     the [ports] section of the settings file, else /dev/ttyUSB<N-1>)\n"},
        {"--address", "  --address A        device-protocol address, 1..127 (default 1)\n"},
        {"--project",
         "  --project FILE.prj --device NAME   take port, protocol and addresses from a project\n"},
        {"--device", ""},
        {"--session-key",
         "  --session-key      send a random session key after identifying: later replies are "
         "scrambled\n"},
        {"--stats",
         "  --stats            exchanges, failures, bytes each way and elapsed ms on stderr at the end\n"},
        {"--progress", "  --progress         step line and percent of long transfers on stderr\n"},
        {"--trace",
         "  --trace            every frame sent and received on stderr: ms, tx or rx, hex bytes,\n"
         "                     command and, for a reply, good, bad CRC, wrong address, short,\n"
         "                     bad length or no reply (\", scrambled\" in a session with a key)\n"},
        {"--retries",
         "  --retries N        further attempts of identification, the version read and the other\n"
         "                     single requests around a transfer (default 3, 0..100)\n"},
        {"--help", ""},
        {"--version", ""},
    };
    return options;
}

QString helpText() {
    QString text = QStringLiteral("usage: vextorctl [global options] COMMAND [arguments]\n"
                                  "       vextorctl --help | --version\n\n"
                                  "Global options:\n");
    for (const GlobalOption& o : globalOptions())
        text += QString::fromUtf8(o.help);
    text += QStringLiteral("\nCommands:\n");
    for (const Command& c : allCommands())
        text += QStringLiteral("  %1\n").arg(QString::fromUtf8(c.usage));
    text += QStringLiteral(
        "\nExit codes: 0 success; 1 the controller did not answer or refused; 2 bad usage or input\n"
        "(nothing sent), or a file or the output could not be written; 3 the port cannot be opened\n"
        "or is busy. diff: 0 the configurations are equal, 1 they differ, 2 bad usage or a file\n"
        "that is not a configuration, 3 the port, 4 the controller did not answer or refused.\n");
    return text;
}

namespace {

// What a command's usage line says it takes: its options, the words that may follow it (project
// show, set-output do|ao), the values its options take (--pacing task|device) and its files.
struct Completion {
    QStringList options;
    QStringList words;
    std::map<QString, QStringList> values;
    QStringList suffixes; // bin, blb, prj, pdf
    bool directories = false;
};

void appendUnique(QStringList& list, const QString& word) {
    if (!list.contains(word))
        list << word;
}

void readUsage(const QString& usage, Completion& c) {
    // The synopsis is the usage before the description column (three blanks or more).
    const QString synopsis = usage.section(QRegularExpression(QStringLiteral("\\s{3,}")), 0, 0);
    static const QRegularExpression suffix(QStringLiteral("\\.(bin|blb|prj|pdf)\\b"));
    for (auto it = suffix.globalMatch(usage); it.hasNext();)
        appendUnique(c.suffixes, it.next().captured(1));
    if (synopsis.contains(QStringLiteral("DIR")))
        c.directories = true;
    static const QRegularExpression word(QStringLiteral("^[a-z][a-z-]*$"));
    const QStringList tokens =
        synopsis.split(QRegularExpression(QStringLiteral("[\\s\\[\\]]+")), Qt::SkipEmptyParts).mid(1);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        if (t.startsWith(QStringLiteral("--"))) {
            appendUnique(c.options, t);
            if (optionTakesValue(t) && i + 1 < tokens.size()) {
                for (const QString& v : tokens[++i].split(QLatin1Char('|')))
                    if (word.match(v).hasMatch())
                        appendUnique(c.values[t], v);
            }
        } else if (word.match(t).hasMatch()) {
            appendUnique(c.words, t);
        }
    }
}

QString bashCase(const QStringList& words) {
    return words.join(QLatin1Char('|'));
}

} // namespace

QString bashCompletion() {
    std::map<QString, Completion> commands;
    QStringList names;
    for (const Command& command : allCommands()) {
        const QString name = QString::fromUtf8(command.name);
        appendUnique(names, name);
        // A usage of several lines: each line that begins with the name is a form of the command
        // (diff's two); the others go on with the description.
        for (const QString& line : QString::fromUtf8(command.usage).split(QLatin1Char('\n')))
            if (line.trimmed() == name || line.trimmed().startsWith(name + QLatin1Char(' ')))
                readUsage(line.trimmed(), commands[name]);
    }
    QStringList globals;
    for (const GlobalOption& o : globalOptions())
        globals << QString::fromUtf8(o.name);

    QString s;
    s += QStringLiteral(
        "# bash completion for vextorctl. Made at build time from the program's own table of commands\n"
        "# and options: do not edit, rebuild.\n\n"
        "# The numbers --com takes that name a port here: VEXTOR_COM<N> variables and USB adapters\n"
        "# (/dev/ttyUSB<N-1>); all of 1..99 when there is none.\n"
        "_vextorctl_com_numbers() {\n"
        "    local n v numbers=()\n"
        "    for v in $(compgen -v VEXTOR_COM); do\n"
        "        n=${v#VEXTOR_COM}\n"
        "        [[ $n =~ ^[0-9]+$ ]] && numbers+=(\"$n\")\n"
        "    done\n"
        "    for v in /dev/ttyUSB*; do\n"
        "        n=${v#/dev/ttyUSB}\n"
        "        [[ $n =~ ^[0-9]+$ ]] && numbers+=(\"$((n + 1))\")\n"
        "    done\n"
        "    if ((${#numbers[@]})); then printf '%s\\n' \"${numbers[@]}\"; else seq 1 99; fi\n"
        "}\n\n"
        "# Files of the given suffixes and the folders to reach them.\n"
        "_vextorctl_files() {\n"
        "    local cur=$1 suffix\n"
        "    shift\n"
        "    compopt -o filenames 2>/dev/null\n"
        "    for suffix in \"$@\"; do\n"
        "        COMPREPLY+=($(compgen -f -X \"!*.$suffix\" -- \"$cur\"))\n"
        "    done\n"
        "    COMPREPLY+=($(compgen -d -- \"$cur\"))\n"
        "}\n\n"
        "_vextorctl() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\"\" cmd=\"\" i\n"
        "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
        "    COMPREPLY=()\n");
    s += QStringLiteral("    local globals=\"%1\"\n").arg(globals.join(QLatin1Char(' ')));
    s += QStringLiteral("    local commands=\"%1\"\n").arg(names.join(QLatin1Char(' ')));
    s +=
        QStringLiteral("    # The command is the first word that names one; an option's value is never one.\n"
                       "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                       "        case ${COMP_WORDS[i]} in\n"
                       "            %1) ((i++)) ;;\n"
                       "            %2) cmd=${COMP_WORDS[i]}; break ;;\n"
                       "        esac\n"
                       "    done\n")
            .arg(bashCase(valueOptions()), bashCase(names));
    // The values of the options.
    s += QStringLiteral(
        "    case $prev in\n"
        "        --port) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "
        "\"${cur:-/dev/tty}\")); return ;;\n"
        "        --com) COMPREPLY=($(compgen -W \"$(_vextorctl_com_numbers)\" -- \"$cur\")); return ;;\n"
        "        --project) _vextorctl_files \"$cur\" prj; return ;;\n"
        "        --mqtt-ca) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\")); return "
        ";;\n");
    for (const QString& name : names)
        for (const auto& [option, words] : commands[name].values)
            s += QStringLiteral(
                     "        %1) [[ $cmd == %2 ]] && { COMPREPLY=($(compgen -W \"%3\" -- \"$cur\")); "
                     "return; } ;;\n")
                     .arg(option, name, words.join(QLatin1Char(' ')));
    s += QStringLiteral(
        "    esac\n"
        "    if [[ $prev == --device && $cmd == diff ]]; then _vextorctl_files \"$cur\" bin; return; fi\n");
    s += QStringLiteral("    case $prev in %1) return ;; esac\n").arg(bashCase(valueOptions()));
    s += QStringLiteral(
        "    if [[ -z $cmd ]]; then\n"
        "        if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"$globals\" -- \"$cur\"));\n"
        "        else COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\")); fi\n"
        "        return\n"
        "    fi\n"
        "    local options=\"\" words=\"\" suffixes=\"\" dirs=\"\"\n"
        "    case $cmd in\n");
    for (const QString& name : names) {
        const Completion& c = commands[name];
        s += QStringLiteral("        %1) options=\"%2\" words=\"%3\" suffixes=\"%4\" dirs=\"%5\" ;;\n")
                 .arg(name, c.options.join(QLatin1Char(' ')), c.words.join(QLatin1Char(' ')),
                      c.suffixes.join(QLatin1Char(' ')), c.directories ? QStringLiteral("1") : QString());
    }
    s += QStringLiteral("    esac\n"
                        "    if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"$options $globals\" -- "
                        "\"$cur\")); return; fi\n"
                        "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
                        "    # shellcheck disable=SC2086\n"
                        "    if [[ -n $suffixes ]]; then _vextorctl_files \"$cur\" $suffixes;\n"
                        "    elif [[ -n $dirs ]]; then compopt -o filenames 2>/dev/null; "
                        "COMPREPLY+=($(compgen -d -- \"$cur\")); fi\n"
                        "}\n"
                        "complete -F _vextorctl vextorctl\n");
    return s;
}

} // namespace vextor::cli
