/*
 * Stores the six linear algebra objects as real arrays in one profile section and reads them back.
 * Writing puts the size first, then the three vectors, then the three matrices. Reading checks the
 * size and fills a fresh object set, which replaces the caller's objects only once every array has
 * been read. Saving and loading wrap these two functions in the zero absent-value mode.
 */
#include "tools/Qc_LinFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "numeric/D_Error.h"

namespace qc {

namespace {

// The position in each key list is the enum value cast below, so "u" must stay at the index of the
// first VectorName and "a" at the index of the first MatrixName.
constexpr const char* kVectorKeys[] = {"u", "v", "w"};
constexpr const char* kMatrixKeys[] = {"a", "b", "c"};

}  // namespace

void WriteLinAlgObjects(IniFile& file, const LinAlgObjects& objects) {
    file.WriteInteger(kLinAlgSection, "N", objects.Size());
    for (int k = 0; k < 3; ++k)
        file.WriteRealArray(
            kLinAlgSection, kVectorKeys[k],
            objects.GetVector(static_cast<LinAlgObjects::VectorName>(k)).Elements());
    for (int k = 0; k < 3; ++k)
        file.WriteRealArray(
            kLinAlgSection, kMatrixKeys[k],
            objects.GetMatrix(static_cast<LinAlgObjects::MatrixName>(k)).Elements());
}

void ReadLinAlgObjects(const IniFile& file, LinAlgObjects& objects) {
    const int n = file.ReadInteger(kLinAlgSection, "N", LinAlgObjects::kDefaultSize);
    // The size is checked before anything is built, so N = 1 or N = 17 throws and leaves the
    // caller's objects untouched.
    if (n < 2 || n > kMaxLinSize) throw Error("Illegal size of matrices and vectors");
    LinAlgObjects read;
    read.SetSize(n);
    for (int k = 0; k < 3; ++k) {
        // Asks for exactly n reals and copies them into the vector's storage from its first
        // element.
        const std::vector<Real> values = file.ReadRealArray(kLinAlgSection, kVectorKeys[k], n);
        Vector& vector = read.GetVector(static_cast<LinAlgObjects::VectorName>(k));
        std::copy(values.begin(), values.end(), vector.Elements().begin());
    }
    for (int k = 0; k < 3; ++k) {
        // Matrices take n*n reals; with N = 3 that is 9 values per key.
        const std::vector<Real> values = file.ReadRealArray(kLinAlgSection, kMatrixKeys[k], n * n);
        Matrix& matrix = read.GetMatrix(static_cast<LinAlgObjects::MatrixName>(k));
        std::copy(values.begin(), values.end(), matrix.Elements().begin());
    }
    // Assigned only after all six arrays were read, so an Error thrown while reading leaves
    // objects unchanged.
    objects = read;
}

void SaveLinAlgFile(const std::string& path, const LinAlgObjects& objects,
                    const WriteFault& fault) {
    IniFile file;
    file.SetPath(path);
    {
        // The braces end zero mode before Save runs, so the mode only governs which elements are
        // written.
        AbsentModeScope zeroMode(file, AbsentMode::kZero);
        WriteLinAlgObjects(file, objects);
    }
    file.Save(fault);
}

void LoadLinAlgFile(const std::string& path, LinAlgObjects& objects) {
    std::error_code error;
    // The error_code overload does not throw: a missing path, a directory or a failing check all
    // give "File does not exist".
    if (!std::filesystem::is_regular_file(path, error)) throw Error("File does not exist");
    IniFile file = IniFile::Read(path);
    AbsentModeScope zeroMode(file, AbsentMode::kZero);
    // Reads into a copy: a file that fails leaves the objects as they were.
    ReadLinAlgObjects(file, objects);
}

}  // namespace qc
