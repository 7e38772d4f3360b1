#pragma once
#include <QCoreApplication>
#include <memory>

namespace orvina::cli {

// Reports and printed forms lay out text with fonts, which needs a GUI application; the command line
// never opens a window, so the platform without a screen is enough.
std::unique_ptr<QCoreApplication> makeTextLayoutApplication(int& argc, char** argv);

} // namespace orvina::cli
