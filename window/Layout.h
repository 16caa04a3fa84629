#pragma once

#include <QtGlobal>

#include <array>

class QWidget;

namespace dekamira {

class Surface;

// The window's design: every control with its design-time properties, in the
// order the window creates them. Positions and sizes are in twips (15 per
// pixel at 96 dots per inch); colours are 0x00BBGGRR values.
enum class ControlKind { TargetButton, PictureButton, PlainButton, Timer, TextBox, Label };

enum class Picture { None, Faces, NoEntry };
enum class Pointer { Default, Move, IconPointer };

struct FontSpec {
    const char *family;
    double points;
    bool bold;
    bool italic;
};

inline constexpr qint64 kDefaultColor = -1;

struct ControlSpec {
    const char *name;
    ControlKind kind;
    const char *caption;
    int left, top, width, height;
    FontSpec font;
    qint64 backColor;
    qint64 foreColor;
    bool visible;
    bool enabled;
    bool opaque;
    bool framed;
    bool centred;
    bool autoSize;
    const char *toolTip;
    int tabIndex;
    int interval;
    Picture picture;
    Pointer pointer;
};

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kClientWidthTwips = 9120;
inline constexpr int kClientHeightTwips = 10080;

const std::array<ControlSpec, 34> &designControls();

// Creates every control of the design, in table order, as children of the
// client area.
void buildControls(Surface &surface);

} // namespace dekamira
