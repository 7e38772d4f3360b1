#pragma once

namespace orvina {

// Connects form printing: the print action of the form windows and printing the selected persons
// of the person list.
void connectPrinting();

} // namespace orvina
