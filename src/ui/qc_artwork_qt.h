// The program's pictures: its icon and the two pictures of the about box.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace qc {

QIcon ProgramIcon();
// The logo at a size in device-independent pixels.
QPixmap LogoPixmap(int size);
// The about box pictures: 0 the logo with the title, 1 a graph with it.
QPixmap AboutPicture(int which);

}  // namespace qc
