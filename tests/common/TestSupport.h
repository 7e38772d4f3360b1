#pragma once
#include <QString>
#include <QTemporaryDir>

namespace orvina::test {

// The build folder (where bin/ovres.rcc and the template live) and the source folder.
QString buildDir();
QString sourceDir();
// build/screenshots/, created on first use.
QString screenshotDir();
// A private folder for this test process; settings and data of the program live below it.
QString processHome();

} // namespace orvina::test
