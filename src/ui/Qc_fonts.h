// The program's six font faces and what stands in for them. The faces are
// asked for by name ("QNC-T11" for the expression line, ...); a face is
// provided when a family of that name is installed (the program's own font
// files) or else when one of the free families chosen for it is. The plan
// says which family serves each face and whether every face is served.
//
//   const FontPlan plan = PlanProgramFonts({"DejaVu Sans Mono", "DejaVu Sans"});
//   if (!plan.complete) ... show kFontError once ...
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qc {

inline constexpr const char* kFontError = "Error finding or loading font files";

// Thick and thin monospaced faces of line and result, of the lists, the
// small proportional face and the large display face.
inline constexpr std::array<const char*, 6> kProgramFaces = {"QNC-T11", "QNC-M12", "QNC-T09",
                                                             "QNC-M10", "QNC-P08", "QNC-D24"};
// The error window's monospaced face; served like the monospaced faces
// when it is not installed, but not counted among the program's own.
inline constexpr const char* kErrorFace = "Courier New";

struct FaceChoice {
    std::string face;
    std::string family;  // the installed family that draws it; empty: none
};

struct FontPlan {
    std::vector<FaceChoice> faces;  // the six faces, then the error window's
    bool complete = false;          // every one of the six has a family
};

// Which installed family serves each face. Family names compare without
// regard to case, and a foundry in brackets ("Mono [Bitstream]") is ignored.
FontPlan PlanProgramFonts(const std::vector<std::string>& installedFamilies);

}  // namespace qc
