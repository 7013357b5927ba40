// vextorctl-completion: writes vextorctl's bash completion script to stdout (a build step; the
// script is installed, this program is not).
#include "cli/CommandTable.h"

#include <cstdio>

int main() {
    std::fputs(vextor::cli::bashCompletion().toUtf8().constData(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
