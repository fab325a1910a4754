// A settings file as found on disk: every setting reads within its range or
// keeps its default; the settings written back into the file (which keeps
// whatever else it holds) read back the same, written again give the same
// bytes, and written into a new file read back the same except "FarEast",
// which the program only reads.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "fuzz_files.h"
#include "numeric/D_Error.h"
#include "ui/Qc_init.h"

namespace qc::fuzz {
namespace {

bool Same(const Settings& a, const Settings& b) {
    return a.ownMainMenu == b.ownMainMenu && a.full == b.full && a.hints == b.hints &&
           a.warnings == b.warnings && a.scroll == b.scroll && a.miniTop == b.miniTop &&
           a.useTray == b.useTray && a.autoPrepend == b.autoPrepend && a.sound == b.sound &&
           a.splashX == b.splashX && a.splashY == b.splashY && a.badFpu == b.badFpu &&
           a.farEast == b.farEast && a.proportional == b.proportional && a.propSize == b.propSize &&
           a.boldProp == b.boldProp && a.thickMono == b.thickMono;
}

void Save(const Settings& settings, const std::string& path) {
    try {
        SaveSettings(settings, path);
    } catch (const Error& e) {
        Fail("settings can be saved", e.what());
    }
}

}  // namespace
}  // namespace qc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qc;
    using namespace qc::fuzz;
    const TempFolder& folder = Folder();
    folder.Empty();
    const std::string path = folder.File("quanticore.ini");
    WriteWholeFile(path, InputText(data, size));

    const Settings loaded = LoadSettings(path);
    Require(loaded.hints >= 0 && loaded.hints <= 2, "hints within 0..2");
    Require(loaded.propSize >= 7 && loaded.propSize <= 11, "font size within 7..11");
    Require(!loaded.proportional.empty(), "a proportional font is named");

    Save(loaded, path);
    Require(Same(LoadSettings(path), loaded), "saved settings read back the same");
    const std::string written = ReadWholeFile(path);
    Save(loaded, path);
    Require(ReadWholeFile(path) == written, "settings saved again give the same bytes", written);

    const std::string fresh = folder.File("fresh.ini");
    Save(loaded, fresh);
    Settings expected = loaded;
    expected.farEast = false;
    Require(Same(LoadSettings(fresh), expected), "settings in a new file read back the same",
            ReadWholeFile(fresh));
    return 0;
}
