#include "cli/HandOver.h"

#include "cli/CliErrors.h"

#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits.h>
#include <unistd.h>

namespace orvina::cli {

QString verbOf(int argc, char** argv)
{
    static const QStringList kWithValue{QStringLiteral("--data-folder"), QStringLiteral("--database"),
                                        QStringLiteral("--user"), QStringLiteral("--password-env")};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--"))
            return QString::fromLocal8Bit(i + 1 < argc ? argv[i + 1] : "");
        if (!argument.startsWith(QLatin1Char('-')))
            return argument;
        if (kWithValue.contains(argument))
            ++i;
    }
    return {};
}

QString fullProgramPath()
{
    // The kernel's name of the running file, not argv[0]: the command in /usr/bin is a link, and a
    // path search could find another program of that name.
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    const QString path = QString::fromLocal8Bit(self, length);
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("orvina-cli-full");
}

int handOver(char** argv)
{
    const QByteArray file = fullProgramPath().toLocal8Bit();
    int error = ENOENT;
    if (!file.isEmpty()) {
        ::execv(file.constData(), argv);
        error = errno;
    }
    // The installation is broken: said before any translation is loaded, so in English.
    std::fprintf(stderr, "orvina-cli: the program %s cannot be started: %s\n",
                 file.isEmpty() ? "orvina-cli-full" : file.constData(), std::strerror(error));
    return kExitFailure;
}

} // namespace orvina::cli
