/*
 * Entry point: passes the raw arguments to runCli and returns its result as the exit code.
 */
#include "cli/Cli.h"

int main(int argc, char** argv)
{
    return orvina::runCli(argc, argv);
}
