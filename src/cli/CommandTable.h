#pragma once
// The one table of vextorctl's words: its commands and its global options. The program's help and
// dispatch and the shell completion are all made from it, so they cannot tell different stories.
#include "cli/CliContext.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vextor::cli {

// Every command of every area, in the help's order (a name may stand twice: diff's two forms).
std::vector<Command> allCommands();

struct GlobalOption {
    const char* name;
    // Its lines of the help (empty for an option described together with the one before it).
    const char* help;
};
// The options every command takes, as parseGlobalOptions reads them, and --help and --version.
const std::vector<GlobalOption>& globalOptions();

// The whole text of --help.
QString helpText();

// The bash completion script (complete -F _vextorctl vextorctl): commands, global and command
// options, the values some options take and the kind of file each command reads or writes.
QString bashCompletion();

} // namespace vextor::cli
