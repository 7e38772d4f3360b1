#pragma once
#include <QString>
#include <stdexcept>

namespace orvina::cli {

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the work failed
inline constexpr int kExitUsage = 2;   // the command line was wrong

// The command line cannot be carried out as written.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The work failed; the message (possibly empty when it was already shown) goes to stderr.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace orvina::cli
