// The program's pictures: its icon, the two pictures of the about box and
// the error window's mark. They are drawn ahead of time (res/render_artwork)
// and only read here, as PNG, so showing them costs no drawing, font or image
// plugin at start-up.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace qc {

// The windows' icon: the logo at 16 to 128 pixels.
QIcon ProgramIcon();
// The logo at a size in device-independent pixels, from the nearest larger
// drawing (up to 256 pixels).
QPixmap LogoPixmap(int size);
// The about box pictures: 0 the logo with the title, 1 a graph with it.
QPixmap AboutPicture(int which);
// The error window's mark, 32 device-independent pixels square.
QPixmap CriticalPicture();

}  // namespace qc
