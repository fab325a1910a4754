// A linear algebra file as found on disk: it loads, or fails with an Error
// and leaves the objects as they were; what loaded saves,
// loads back to the same size and elements (a zero of either sign reads as
// zero: zeros are not written), and saves again to the same bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "fuzz_files.h"
#include "numeric/D_Error.h"
#include "tools/Qc_LinFile.h"

namespace qc::fuzz {
namespace {

bool SameElement(Real a, Real b) {
    return std::memcmp(&a, &b, 10) == 0 || (a == 0 && b == 0);
}

template <typename Object>
bool SameElements(const Object& a, const Object& b) {
    const auto x = a.Elements();
    const auto y = b.Elements();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!SameElement(x[i], y[i])) return false;
    }
    return true;
}

bool Same(const LinAlgObjects& a, const LinAlgObjects& b) {
    if (a.Size() != b.Size()) return false;
    for (const auto m : {LinAlgObjects::kA, LinAlgObjects::kB, LinAlgObjects::kC}) {
        if (!SameElements(a.GetMatrix(m), b.GetMatrix(m))) return false;
    }
    for (const auto v : {LinAlgObjects::kU, LinAlgObjects::kV, LinAlgObjects::kW}) {
        if (!SameElements(a.GetVector(v), b.GetVector(v))) return false;
    }
    return true;
}

void Save(const std::string& path, const LinAlgObjects& objects) {
    try {
        SaveLinAlgFile(path, objects);
    } catch (const Error& e) {
        Fail("loaded objects save", e.what());
    }
}

}  // namespace
}  // namespace qc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qc;
    using namespace qc::fuzz;
    const TempFolder& folder = Folder();
    folder.Empty();
    const std::string input = folder.File("input.qli");
    WriteWholeFile(input, InputText(data, size));

    // The tool may have any size when a file is loaded.
    const int previousSize = 2 + static_cast<int>(InputHash({data, size}) % 15);
    LinAlgObjects loaded;
    loaded.SetSize(previousSize);
    loaded.GetVector(LinAlgObjects::kU)(1) = 1;
    loaded.GetMatrix(LinAlgObjects::kC)(previousSize, previousSize) = -2;
    const LinAlgObjects before = loaded;
    try {
        LoadLinAlgFile(input, loaded);
    } catch (const Error&) {
        Require(Same(loaded, before), "a failed load keeps the objects");
    }
    Require(loaded.Size() >= 2 && loaded.Size() <= kMaxLinSize, "the size stays within 2..16");

    const std::string first = folder.File("first.qli");
    Save(first, loaded);
    LinAlgObjects again;
    try {
        LoadLinAlgFile(first, again);
    } catch (const Error& e) {
        Fail("a saved file loads", e.what());
    }
    Require(Same(again, loaded), "a saved file loads to the same objects", ReadWholeFile(first));
    const std::string second = folder.File("second.qli");
    Save(second, again);
    Require(ReadWholeFile(second) == ReadWholeFile(first), "objects save to the same bytes",
            ReadWholeFile(first));
    return 0;
}
