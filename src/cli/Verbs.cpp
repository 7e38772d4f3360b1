/*
 * Builds the process-wide verb registry once, on the first call. The front groups go in first,
 * then the report, print, portal, send and internet groups, in that order.
 */
#include "cli/Verbs.h"

namespace orvina::cli {

VerbRegistry& verbRegistry()
{
    // A function-local static initialised by a lambda: the language runs the initialiser once, and
    // every later call returns the same registry.
    static VerbRegistry registry = [] {
        VerbRegistry verbs;
        addFrontVerbs(verbs);
        verbs.add(makeReportVerbs());
        verbs.add(makePrintVerbs());
        verbs.add(makePortalVerbs());
        verbs.add(makeSendVerbs());
        verbs.add(makeInternetVerbs());
        return verbs;
    }();
    return registry;
}

} // namespace orvina::cli
