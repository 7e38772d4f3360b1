#include "app/ui/Application.h"

#include <QApplication>

namespace orvina {

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}

} // namespace orvina
