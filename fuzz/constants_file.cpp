// A constants file as found on disk: it loads at most 128 constants, each a
// finite number, with a message for whatever it leaves out; the menu has one
// item per constant, and picking an item gives its value, picking beyond the
// menu nothing.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "fuzz_files.h"
#include "numeric/D_Error.h"
#include "refdata/Qc_Const.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qc;
    using namespace qc::fuzz;
    const TempFolder& folder = Folder();
    const std::string path = folder.File(kConstantsFileName);
    WriteWholeFile(path, InputText(data, size));
    MessageList messages;
    const ConstantTable table = LoadConstants(path, messages);
    for (const std::string& message : messages.Messages())
        Require(!message.empty(), "messages say something");

    const auto& entries = table.Entries();
    Require(entries.size() <= static_cast<std::size_t>(ConstantTable::kMaxConstants),
            "at most 128 constants");
    const std::vector<std::string> captions = table.MenuCaptions();
    Require(captions.size() == entries.size(), "one menu item per constant");
    const int count = static_cast<int>(entries.size());
    for (int i = -1; i <= count; ++i) {
        const auto value = table.PickConstant(i);
        Require(value.has_value() == (i >= 0 && i < count), "only a menu item gives a value");
        if (!value) continue;
        const PhysicalConstant& entry = entries[static_cast<std::size_t>(i)];
        Require(captions[static_cast<std::size_t>(i)] == entry.name, "an item shows its name");
        Require(std::isfinite(*value) && std::memcmp(&*value, &entry.value, 10) == 0,
                "an item gives its finite value", entry.name);
    }
    return 0;
}
