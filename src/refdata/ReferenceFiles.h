// Where the programs find the units and constants files: beside the program
// while it runs from its build or a folder of its own, else in the data
// folder an installation puts them in.
#pragma once

#include <string>

namespace qc {

// The data folder of the installation (share/quanticore under the prefix).
std::string InstalledDataFolder();

// fileName in programFolder when it is there, else in installedFolder when it
// is there, else in programFolder (so that the loader reports it missing
// under the name the user expects).
std::string ReferenceFilePath(const std::string& fileName, const std::string& programFolder,
                              const std::string& installedFolder);

// The same for the running program: its own folder, then the installation's.
std::string ReferenceFilePath(const std::string& fileName);

}  // namespace qc
