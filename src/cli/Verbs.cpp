#include "cli/Verbs.h"

namespace orvina::cli {

VerbRegistry& verbRegistry()
{
    static VerbRegistry registry = [] {
        VerbRegistry verbs;
        verbs.add(makeDatabaseVerbs());
        verbs.add(makeOrgVerbs());
        verbs.add(makeFileVerbs());
        verbs.add(makePersonVerbs());
        verbs.add(makeDocumentVerbs());
        verbs.add(makeCertVerbs());
        verbs.add(makeUserVerbs());
        verbs.add(makeConfigVerbs());
        verbs.add(makeImportVerbs());
        verbs.add(makeReportVerbs());
        verbs.add(makePrintVerbs());
        verbs.add(makeSubmissionVerbs());
        verbs.add(makeBackupVerbs());
        verbs.add(makePortalVerbs());
        verbs.add(makeSendVerbs());
        verbs.add(makeInternetVerbs());
        return verbs;
    }();
    return registry;
}

} // namespace orvina::cli
