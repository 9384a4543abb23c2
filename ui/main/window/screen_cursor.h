#pragma once
// The screen cursor as one value (the application's override cursor), so
// that start-up and the long operations set it rather than stack it.

#include <Qt>

namespace ui {

// Qt::ArrowCursor is the default: no override at all.
void SetScreenCursor(Qt::CursorShape shape);

}  // namespace ui
