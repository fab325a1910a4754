// The six objects of the linear algebra tool in profile files: the ".qli"
// files the tool loads and saves, and the tool's part of the status file.
// Both use section "LinAlg" with the size under "N", the vectors under "u",
// "v", "w" (N reals each) and the matrices under "a", "b", "c" (N*N reals,
// row by row), as real arrays.
#pragma once

#include <string>

#include "mathlib/D_LinAlg.h"
#include "ui/w_inifil.h"

namespace qc {

inline constexpr const char* kLinAlgSection = "LinAlg";

// Texts of the window's file dialogs and its overwrite question.
inline constexpr const char* kLinFileFilter = "Linear Algebra Files|*.qli";
inline constexpr const char* kLinFileExtension = "qli";
inline constexpr const char* kLinLoadTitle = "Load vectors and matrices from a text file";
inline constexpr const char* kLinSaveTitle = "Save vectors and matrices to a text file";
inline constexpr const char* kLinOverwriteQuestion =
    "This file already exists.|Do you wish to overwrite it?";

// Writes the size and the objects into section "LinAlg" in the file's
// current absent-value mode, after whatever the section already holds.
void WriteLinAlgObjects(IniFile& file, const LinAlgObjects& objects);
// Reads them back in the file's current mode: "N" defaults to 3, missing
// elements read as the mode's absent value. A size outside 2..16 raises
// Error and leaves objects as they were.
void ReadLinAlgObjects(const IniFile& file, LinAlgObjects& objects);

// Saves a ".qli" file (zero elements are not written) through a temporary
// file renamed into place; raises Error when the file cannot be written.
void SaveLinAlgFile(const std::string& path, const LinAlgObjects& objects,
                    const WriteFault& fault = {});
// Loads a ".qli" file (missing elements read as 0). On failure ("File does
// not exist", an unreadable file or a wrong size) the error is raised and
// the objects keep their size and values: a mistyped name loses nothing.
void LoadLinAlgFile(const std::string& path, LinAlgObjects& objects);

}  // namespace qc
