#pragma once

#include <QLoggingCategory>

namespace dekamira {

// Warns when the game must stay silent for want of its sound module; asked
// for (QT_LOGGING_RULES="dekamira.sound.debug=true"), it also says where an
// installed or unpacked game took its sounds and its sound module from.
Q_DECLARE_LOGGING_CATEGORY(lcSound)

} // namespace dekamira
