/*
 * Reads the physical-constants file into a capped table that feeds a menu: each key becomes a
 * caption and its value a number. ReadConstants goes through the keys in order, reports each bad
 * value to the sink at once, leaves that constant out, and adds one summary message at the end.
 * The table then answers caption lists and picks by 0-based menu position.
 */
#include "refdata/Qc_Const.h"

#include <filesystem>
#include <stdexcept>

#include "numeric/D_Error.h"
#include "numeric/D_Format.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

// A number of the file: the calculator's number syntax, below 1E999 in
// magnitude; "?" (the undefined value) is no number here.
Real ReadNumber(const std::string& text) {
    // Parse also reads "?" among control characters as the undefined value.
    const Real value = Parse(text);
    // Rejects the NaN that Parse gives for "?", so an undefined value is never stored as a
    // constant.
    if (IsBadValue(value)) throw Error("Illegal constant");
    return value;
}

}  // namespace

std::string ConstantsFilePath(const std::string& programFolder) {
    return (std::filesystem::path(programFolder) / kConstantsFileName).string();
}

ConstantTable::ConstantTable(std::vector<PhysicalConstant> entries) : entries_(std::move(entries)) {
    // ReadConstants stops adding at the limit itself, so this throw is reached only when a caller
    // passes too many entries.
    if (entries_.size() > static_cast<std::size_t>(kMaxConstants)) {
        throw std::length_error("too many constants");
    }
}

std::vector<std::string> ConstantTable::MenuCaptions() const {
    std::vector<std::string> captions;
    for (const PhysicalConstant& constant : entries_)
        captions.push_back(constant.name);
    return captions;
}

std::optional<Real> ConstantTable::PickConstant(int menuPosition) const {
    // Positions outside the table give nothing rather than throwing.
    if (menuPosition < 0 || menuPosition >= static_cast<int>(entries_.size())) return std::nullopt;
    return entries_[static_cast<std::size_t>(menuPosition)].value;
}

ConstantTable LoadConstants(const std::string& path, MessageSink& sink) {
    return ReadConstants(IniFile(path), path, sink);
}

ConstantTable ReadConstants(const IniFile& file, const std::string& fileName, MessageSink& sink) {
    std::vector<PhysicalConstant> entries;
    bool leftOut = false;
    for (const std::string& key : file.Keys(kConstantsSection)) {
        // The check runs before each key is read, so the table holds 128 at most and the
        // constructor's limit is never hit from here.
        if (entries.size() >= static_cast<std::size_t>(ConstantTable::kMaxConstants)) {
            sink.Show("Too many constants in " + fileName);
            break;
        }
        const std::string text = file.ReadString(kConstantsSection, key, "");
        try {
            // An empty value becomes 0 without going through ReadNumber; anything else that fails
            // raises Error, which is shown, and the key is skipped.
            entries.push_back(PhysicalConstant{key, text.empty() ? 0.0L : ReadNumber(text)});
        } catch (const Error& error) {
            sink.Show(error.what());
            leftOut = true;
        }
    }
    if (leftOut) sink.Show("Error reading " + fileName);
    return ConstantTable(std::move(entries));
}

}  // namespace qc
