// The desktop program: the application core with the parts of the subsystems above it.
#include "Program.h"
#include "app/ui/Application.h"

int main(int argc, char** argv)
{
    orvina::ApplicationParts parts;
    orvina::assembleProgram(parts);
    return orvina::runApplication(argc, argv, parts);
}
