/*
 * Runs a command line in this fast front program through runCli only when its verb is in the front
 * registry; every other command line is handed over to the full program.
 */
#include "cli/Cli.h"
#include "cli/HandOver.h"
#include "cli/Verbs.h"

namespace orvina::cli {

VerbRegistry& verbRegistry()
{
    // Built once, on the first call, and shared by every later call.
    static VerbRegistry registry = [] {
        VerbRegistry verbs;
        addFrontVerbs(verbs);
        return verbs;
    }();
    return registry;
}

} // namespace orvina::cli

int main(int argc, char** argv)
{
    using namespace orvina::cli;
    if (!verbRegistry().find(verbOf(argc, argv)))
        return handOver(argv);
    return orvina::runCli(argc, argv);
}
