// The Qt application object that pictures, fonts and windows need.
#pragma once

namespace qc {

// Makes sure a Qt application object exists. The desktop program creates its
// own in main; a program without windows (the terminal calculator writing a
// picture, a test) gets one here on the offscreen platform, which needs no
// display, kept until the program ends. Returns false only when a
// non-graphical Qt core application already exists, with which no picture can
// be drawn.
bool EnsureQtApplication();

}  // namespace qc
