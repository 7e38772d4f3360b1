#pragma once

namespace orvina {

// Qt names files in UTF-8 whatever the locale says; the database engine converts a file name with
// the C library's character set. Where the environment names no UTF-8 locale (a cron job, a service,
// LANG=C) that set is ASCII and a path with a Czech letter could not be opened at all: the character
// type then becomes UTF-8, everything else of the locale stays. Call it after the application object,
// which takes the locale of the environment.
void useUtf8FileNames();

} // namespace orvina
