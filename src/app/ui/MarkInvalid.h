#pragma once

class QWidget;

namespace orvina {

// Marks a form field whose value does not pass: red background, white bold text; off restores the
// system's window colours and regular text.
void MarkInvalid(bool on, QWidget* control);
bool IsMarkedInvalid(const QWidget* control);

} // namespace orvina
