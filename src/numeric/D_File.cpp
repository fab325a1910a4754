#include "numeric/D_File.h"

#include <filesystem>
#include <fstream>

#include "numeric/D_Error.h"

namespace qc {

void WriteFileReplacing(const std::string& path, const std::string& content,
                        const WriteFault& fault) {
    namespace fs = std::filesystem;
    const auto fails = [&](WriteStep step) { return fault && fault(step); };
    const std::string temporary = path + ".tmp";
    const auto giveUp = [&] {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw Error("Error writing " + path);
    };

    if (fails(WriteStep::kOpen)) giveUp();
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) giveUp();

    if (fails(WriteStep::kWrite)) {
        // Leave a partly written temporary file, as a full disk would.
        out.write(content.data(), static_cast<std::streamsize>(content.size() / 2));
        out.close();
        giveUp();
    }
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) giveUp();

    if (fails(WriteStep::kClose)) {
        out.close();
        giveUp();
    }
    out.close();
    if (!out) giveUp();

    if (fails(WriteStep::kReplace)) giveUp();
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) giveUp();
}

}  // namespace qc
