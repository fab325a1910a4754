#include "refdata/ReferenceFiles.h"

#include <filesystem>
#include <system_error>

namespace qc {

namespace fs = std::filesystem;

std::string InstalledDataFolder() {
    return QC_DATA_DIR;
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
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const std::string programFolder = error ? std::string() : program.parent_path().string();
    return ReferenceFilePath(fileName, programFolder, InstalledDataFolder());
}

}  // namespace qc
