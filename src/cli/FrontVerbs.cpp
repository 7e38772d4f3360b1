/*
 * Fills the front program's verb registry with the verb groups it carries. A verb whose group is
 * not added here is handed over by main.
 */
#include "cli/Verbs.h"

namespace orvina::cli {

void addFrontVerbs(VerbRegistry& verbs)
{
    verbs.add(makeDatabaseVerbs());
    verbs.add(makeOrgVerbs());
    verbs.add(makeFileVerbs());
    verbs.add(makePersonVerbs());
    verbs.add(makeDocumentVerbs());
    verbs.add(makeCertVerbs());
    verbs.add(makeUserVerbs());
    verbs.add(makeConfigVerbs());
    verbs.add(makeImportVerbs());
    verbs.add(makeSubmissionVerbs());
    verbs.add(makeBackupVerbs());
}

} // namespace orvina::cli
