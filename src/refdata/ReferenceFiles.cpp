/*
 * Finds a shipped data file by trying candidate folders in order: the program's own folder, then
 * each installed data folder. Every existence check uses the error_code overload, so a path that
 * cannot be inspected counts as absent instead of throwing.
 */
#include "refdata/ReferenceFiles.h"

#include <filesystem>
#include <system_error>

namespace qc {

namespace fs = std::filesystem;

std::vector<std::string> InstalledDataFolders(const std::string& programFolder) {
    std::vector<std::string> folders;
    if (!programFolder.empty())
        folders.push_back((fs::path(programFolder) / QC_DATA_RELATIVE).lexically_normal().string());
    const std::string configured = fs::path(QC_DATA_DIR).lexically_normal().string();
    // Only the relative folder can precede the configured one, so comparing with front() is enough
    // to list a shared folder once.
    if (folders.empty() || folders.front() != configured) folders.push_back(configured);
    return folders;
}

std::string RunningProgramFolder() {
    std::error_code error;
    // The executable's path is read from /proc/self/exe. When that fails, the folder is empty and
    // the lookups below are relative to the working directory.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

std::string ReferenceFilePath(const std::string& fileName, const std::string& programFolder,
                              const std::string& installedFolder) {
    std::error_code error;
    const fs::path beside = fs::path(programFolder) / fileName;
    if (fs::exists(beside, error)) return beside.string();
    if (!installedFolder.empty()) {
        const fs::path installed = fs::path(installedFolder) / fileName;
        if (fs::exists(installed, error)) return installed.string();
    }
    return beside.string();
}

std::string ReferenceFilePath(const std::string& fileName) {
    const std::string programFolder = RunningProgramFolder();
    for (const std::string& installed : InstalledDataFolders(programFolder)) {
        const std::string path = ReferenceFilePath(fileName, programFolder, installed);
        std::error_code error;
        if (fs::exists(path, error)) return path;
    }
    // When no candidate exists, the path beside the program is returned, so the missing-file
    // message names that location.
    return (fs::path(programFolder) / fileName).string();
}

}  // namespace qc
