#pragma once

class QApplication;

namespace dekamira {

// What every run of the game sets on the application before the window
// exists: its names (in the volume mixer too), its icon, Qt's own Italian
// texts, the fonts the design names and one style, so the game looks the
// same on every desktop.
void setUpApplication(QApplication &app);

} // namespace dekamira
