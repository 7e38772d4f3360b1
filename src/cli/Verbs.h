#pragma once
// The groups of verbs of the program, one file each.
#include "cli/Verb.h"

namespace orvina::cli {

std::unique_ptr<VerbGroup> makeDatabaseVerbs();   // init, info
std::unique_ptr<VerbGroup> makeOrgVerbs();        // org
std::unique_ptr<VerbGroup> makeFileVerbs();       // file
std::unique_ptr<VerbGroup> makePersonVerbs();     // person
std::unique_ptr<VerbGroup> makeDocumentVerbs();   // check, document
std::unique_ptr<VerbGroup> makeCertVerbs();       // cert
std::unique_ptr<VerbGroup> makeUserVerbs();       // user
std::unique_ptr<VerbGroup> makeConfigVerbs();     // config, settings
std::unique_ptr<VerbGroup> makeSubmissionVerbs(); // build, save
std::unique_ptr<VerbGroup> makeImportVerbs();     // import
std::unique_ptr<VerbGroup> makeReportVerbs();     // report
std::unique_ptr<VerbGroup> makeBackupVerbs();     // backup, restore, maintain
std::unique_ptr<VerbGroup> makePortalVerbs();     // portal-list, portal-delete
std::unique_ptr<VerbGroup> makePrintVerbs();      // print
std::unique_ptr<VerbGroup> makeSendVerbs();       // send, status
std::unique_ptr<VerbGroup> makeInternetVerbs();   // update-check

// The groups of orvina-cli itself (the verbs that need neither printing nor the network), in the
// order of the program's help; orvina-cli-full adds the others after them.
void addFrontVerbs(VerbRegistry& verbs);

} // namespace orvina::cli
