/*
 * Makes the GUI application that text layout needs, using the offscreen platform unless
 * QT_QPA_PLATFORM already holds a non-empty value.
 */
#include "cli/TextLayoutApplication.h"

#include <QGuiApplication>

namespace orvina::cli {

std::unique_ptr<QCoreApplication> makeTextLayoutApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace orvina::cli
