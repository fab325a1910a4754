// Where the programs find the files they ship with: beside the program while
// it runs from its build or a folder of its own, else in the data folder an
// installation puts them in. That folder is looked for at its place relative
// to the program first (share/quanticore beside bin, wherever the prefix
// is), then where the build was configured to install it.
#pragma once

#include <string>
#include <vector>

namespace qc {

// The installation's data folders for a program in programFolder: the one
// relative to it, then the configured one (once when both are the same).
std::vector<std::string> InstalledDataFolders(const std::string& programFolder);
// The folder of the running executable; empty when it cannot be found.
std::string RunningProgramFolder();

// fileName in programFolder when it is there, else in installedFolder when it
// is there, else in programFolder (so that the loader reports it missing
// under the name the user expects).
std::string ReferenceFilePath(const std::string& fileName, const std::string& programFolder,
                              const std::string& installedFolder);

// The same for the running program: its own folder, then the installation's
// data folders.
std::string ReferenceFilePath(const std::string& fileName);

}  // namespace qc
