#pragma once
#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace orvina {

// The application's error handler: an exception that no window handled ends as the error box, never
// as the end of the program.

// A subsystem above may give its errors a fuller text (the database adds its codes); nullopt: not its own.
using ErrorTextHook = std::function<std::optional<QString>(const std::exception& error)>;
void setErrorTextHook(ErrorTextHook hook);
QString errorText(const std::exception& error);

// Logs the error as "Exception" and shows it in the error box.
void reportError(const std::exception& error);
// The same for the exception in flight; only inside a catch block.
void reportCurrentException();
// Runs one step (opening a dialog, a start-up step); an exception from it becomes the error box.
// False when the step ended with an exception.
bool runGuarded(const std::function<void()>& step);

} // namespace orvina
