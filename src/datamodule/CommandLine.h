#pragma once
#include <QString>
#include <QStringList>

namespace orvina {

// Switches of the program: "AskForDeleteData", "Reset", "RegSaveSettings" and "Log" with a leading
// "/" or "-", in any case, anywhere among the arguments; "/srcexe" exactly so, followed by a path.
struct CommandLine {
    bool askForDeleteData = false;
    bool reset = false;
    bool regSaveSettings = false;
    bool log = false;
    QString srcExe; // the file to delete at shutdown

    static CommandLine parse(const QStringList& arguments); // without the program name
    static bool hasSwitch(const QStringList& arguments, const QString& name);
};

} // namespace orvina
