#pragma once
#include <QEvent>

namespace orvina {

// The program's own notifications, numbered as the windows have always known them; each is posted
// as a QEvent of type QEvent::User + number.
namespace msg {
inline constexpr int kPodaniDone = 1211; // a sending session has finished
inline constexpr int kPersonsChanged = 1212;
inline constexpr int kFeederNotify = 1213; // a transfer thread reports a status
inline constexpr int kFileChanged = 1214;
inline constexpr int kFirmaChanged = 1215;
inline constexpr int kPingerDone = 1217;
inline constexpr int kDirectNewData = 1219;  // the information feed has new data
inline constexpr int kVersionChecked = 1220; // the version check has finished
inline constexpr int kRasConnected = 1224;   // a network connection came up
inline constexpr int kRefreshTree = 1281;

inline constexpr QEvent::Type eventType(int number)
{
    return static_cast<QEvent::Type>(QEvent::User + number);
}
} // namespace msg

} // namespace orvina
