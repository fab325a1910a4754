// A status file as found on disk: it loads as far as it makes sense, or stops
// with an Error once the state is consistent; the state then saves, the saved
// file loads without a fault, and saving what that load gave writes the same
// bytes again, points beside the status file included.
#include <cstdint>
#include <string>

#include "engine/Qc_library.h"
#include "engine/Qc_token.h"
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "numeric/D_Error.h"
#include "ui/Qc_status.h"

namespace qc::fuzz {
namespace {

// The status file and what goes beside it.
std::string Saved(const std::string& status) {
    const std::string stem = status.substr(0, status.size() - 4);
    return ReadWholeFile(status) + "\n--- x\n" + ReadWholeFile(stem + ".x") + "\n--- xy\n" +
           ReadWholeFile(stem + ".xy") + "\n--- bmp\n" + ReadWholeFile(stem + ".bmp");
}

void Save(Workspace& work, const std::string& path, CarriedPicture& picture) {
    try {
        SaveStatus(work, path, &picture);
    } catch (const Error& e) {
        Fail("a loaded state saves", e.what());
    }
}

void Load(Workspace& work, const std::string& path, CarriedPicture& picture) {
    try {
        LoadStatus(work, path, &picture);
    } catch (const Error& e) {
        Fail("a saved state loads", e.what());
    }
}

}  // namespace
}  // namespace qc::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qc::RegisterLibraryFunctions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qc;
    using namespace qc::fuzz;
    const QuietFloatingPoint quiet;
    const TempFolder& folder = Folder();
    folder.Empty();
    SetDegreeMode(false);

    const std::string input = folder.File("input.qnc");
    WriteWholeFile(input, InputText(data, size));
    // Every load clears the workspace first; making one takes longer.
    static Workspace work;
    CarriedPicture picture;
    try {
        LoadStatus(work, input, &picture);
    } catch (const Error&) {
        // What was read stays; the rest is cleared.
    }

    const std::string first = folder.File("first.qnc");
    const std::string second = folder.File("second.qnc");
    const std::string third = folder.File("third.qnc");
    Save(work, first, picture);
    Load(work, first, picture);
    Save(work, second, picture);
    Load(work, second, picture);
    Save(work, third, picture);
    Require(Saved(third) == Saved(second), "a loaded state saves to the same bytes",
            ReadWholeFile(second));
    SetDegreeMode(false);
    return 0;
}
