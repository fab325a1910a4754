// The program's faces in the toolkit: font files shipped in the "fon"
// folder beside the program are loaded for this process, then every face
// name is mapped to the family that serves it (see Qc_fonts.h).
//
//   const bool complete = qc::InstallProgramFonts(qc::ProgramFontFolder());
//   panel.SetFontError(!complete);   // the message comes at the first showing
#pragma once

#include <QString>
#include <QStringList>

namespace qc {

// "fon" beside the executable.
QString ProgramFontFolder();

// Loads the font files of `folder` (a missing folder loads nothing) and maps
// the face names to the installed families. Returns true when all six faces
// can be provided. Call once after the application object exists.
bool InstallProgramFonts(const QString& folder);
// The same against a given list of installed families (the toolkit's list
// plus the families of the loaded files are used by the one above).
bool InstallProgramFonts(const QStringList& installedFamilies);

}  // namespace qc
