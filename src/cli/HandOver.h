#pragma once
// orvina-cli starts quickly because it carries only the verbs that need neither printing nor the
// network, so that no GUI, TLS or HTTP library is loaded for them. Every other command line (the
// program's help and version among them) is handed over unchanged to orvina-cli-full beside it,
// which carries every verb: same process, same arguments, same standard streams and exit code.
#include <QString>

namespace orvina::cli {

// The verb of a command line before Qt parses it: the first argument that is neither a global
// option nor the value of one.
QString verbOf(int argc, char** argv);

// The program that carries every verb, beside this one's executable (symbolic links resolved).
QString fullProgramPath();

// Replaces this process by the full program with the same arguments. Returns only when that
// failed, having said why on stderr; the exit code is then that of a failed run.
int handOver(char** argv);

} // namespace orvina::cli
