#pragma once
#include <QString>
#include <functional>

namespace orvina {

class TDM;
namespace db {
class TDbConnection;
}

// What the program's later subsystems contribute to the start-up; the program's main() fills it,
// so that the application core does not depend on them.
struct ApplicationParts {
    std::function<bool(db::TDbConnection&)> runWizard; // the connection wizard; true: finished with OK
    std::function<bool(TDM&)> login;                   // false: cancelled
    std::function<void(TDM&)> createObjects;           // shared objects of the subsystems
    std::function<void(TDM&)> maintenance;             // the automatic maintenance, once requested
    std::function<void(const QString&)> initExLog;     // the exception log into the data folder
};

// The desktop program from start to end.
int runApplication(int argc, char** argv, const ApplicationParts& parts = {});

} // namespace orvina
