// Status files: the whole calculator state in one profile file, with the
// data points and the graph picture beside it, and "Clear all".
//
// Each part of the workspace writes and reads its own section; this module
// orders them:
//
//   MainPanel, Calculator, Integral, Zero, Sum, Histogram, ODE (with the
//   lines of the equation system), ODEGraph, Derivative, Graph, LinAlg,
//   FunPlot, ScattPlot, NonLinear, Roots, Hexer, DataBuffer
//
// Reals are 20 hexadecimal digits; an undefined value is not written and a
// missing one reads as undefined (the "Roots" counts and values: zero).
//
//   Workspace work;
//   CarriedPicture picture;                 // the window passes its own
//   LoadStatus(work, "data/quorix.qnc", &picture);
//   ...
//   SaveStatus(work, "data/quorix.qnc", &picture);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "numeric/D_Error.h"
#include "numeric/D_FileSet.h"
#include "ui/Qc_Workspace.h"
#include "ui/w_inifil.h"

namespace qc {

inline constexpr const char* kStatusExtension = "qnc";
inline constexpr const char* kStatusFilter = "Quanticore Status Files|*.qnc";
inline constexpr const char* kStatusLoadTitle = "Load Quanticore Status";
inline constexpr const char* kStatusSaveTitle = "Save Quanticore Status";
inline constexpr const char* kFileDoesNotExist = "File does not exist";
inline constexpr const char* kOverwriteQuestion =
    "This file already exists.|Do you wish to overwrite it?";
inline constexpr const char* kClearAllQuestion =
    "This will clear all variables, expressions and user functions,|as well as all data in "
    "other Quanticore windows. Proceed?";
inline constexpr const char* kExitQuestion =
    "You are about to exit Quanticore.|Would you like to save your work?";
inline constexpr const char* kPictureError = "Error reading .BMP file";
// A status file named like the point or picture files that go beside it.
inline constexpr const char* kIllegalStatusName = "Illegal status file name";

// The graph picture beside a status file. Whoever owns the picture (the
// window) implements it; the core never reads or writes image formats.
class StatusPicture {
  public:
    virtual ~StatusPicture() = default;
    // The picture file of the graph on it, written with the status file;
    // nothing when there is none (the file is then deleted). Raises Error
    // when the picture cannot be encoded.
    virtual std::optional<std::string> FileContents() const = 0;
    // Sets the plot up for graph on the picture and loads the picture from
    // path; raises Error (any message) when the file is missing or
    // unreadable or its size is not the picture's.
    virtual void Load(const std::string& path, const GraphState& graph) = 0;
    // Clears the picture: no graph is on it.
    virtual void Clear() = 0;
};

// For a program without a picture (the terminal calculator): the picture
// beside a loaded status file is kept as it is, byte for byte, and written
// beside the next saved one, so the graph survives a round trip.
class CarriedPicture : public StatusPicture {
  public:
    std::optional<std::string> FileContents() const override { return bytes_; }
    void Load(const std::string& path, const GraphState& graph) override;
    void Clear() override { bytes_.reset(); }

  private:
    std::optional<std::string> bytes_;
};

// The picture beside a status file: the status path with extension ".bmp".
std::string PicturePath(const std::string& statusPath);

// The status file with the point files and the picture beside it: saved
// and read as one set (see FileSet).
FileSet StatusFiles(const std::string& path);

// Whether loading path finds anything: the status file, or the journal of
// a save that was interrupted (which loading completes first).
bool StatusToLoad(const std::string& path);

// Writes the whole state to path with the data points beside it and the
// picture when a graph is on it (else the picture file is deleted), all as
// one set: after any failure or interruption the previous set is found
// whole, or the new one. A path ending in ".x", ".xy" or ".bmp" raises
// "Illegal status file name". Raises the failing file's "Error writing"
// message. The fault hook reaches every file of the set.
void SaveStatus(Workspace& work, const std::string& path, StatusPicture* picture,
                const WriteFault& fault = {});

// Reads path back in place of the whole state (cleared first); a missing
// file leaves the cleared state. A status file that cannot be read whole as
// text (a folder, a device, a binary file) raises "Error reading " + path
// and changes nothing. Values out of range, broken lines and functions are dropped one
// by one. A failure that stops the reading (a linear algebra size out of
// range, an unreadable point file, a picture that does not load) raises
// Error once the state is consistent: what was read stays, the rest stays
// cleared. A picture that does not load gives "Error reading .BMP file" and
// no graph. User functions that do not load (a name refused, a body that
// does not compile or would close a ring of calls) are left out; their
// messages are returned. poll runs while the points are read and may abort.
std::vector<std::string> LoadStatus(Workspace& work, const std::string& path,
                                    StatusPicture* picture, const Poll& poll = {});

// "Clear all" (after the window has asked, when warnings are on): variables,
// lines, user functions, the data buffer, the graph and the range records of
// the commands, the chosen expression lines, the arguments' valid flag, the
// selected operation button and the linear algebra objects.
void ClearAll(Workspace& work, StatusPicture* picture);

}  // namespace qc
