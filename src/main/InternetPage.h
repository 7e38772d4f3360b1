#pragma once

namespace orvina {

struct ApplicationParts;

// The update check, the information feed and the exception log in the program: the main window's
// actions, the scheduler's checks, the offer after a background check and the log's place.
void connectInternet(ApplicationParts& parts);

} // namespace orvina
