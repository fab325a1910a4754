/*
 * Matches each of the program's faces against the installed family names, falling back to a list
 * of free families, and records which family serves each face and whether all six found one.
 */
#include "ui/Qc_fonts.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace qc {
namespace {

// Free families that draw the faces well enough, best first.
constexpr std::array<const char*, 5> kMonospacedFamilies = {
    "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "FreeMono", "Courier New"};
constexpr std::array<const char*, 4> kProportionalFamilies = {"DejaVu Sans", "Liberation Sans",
                                                              "Noto Sans", "FreeSans"};
// The one proportional face among the program's; every other face falls back to the monospaced
// list.
constexpr std::string_view kProportionalFace = "QNC-P08";

// Cuts a bracketed foundry and lowercases the rest: "DejaVu Sans Mono [Bitstream]" becomes "dejavu
// sans mono".
std::string Normalized(std::string_view family) {
    if (const auto foundry = family.find(" ["); foundry != std::string_view::npos)
        family = family.substr(0, foundry);
    std::string out(family);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

class Installed {
  public:
    explicit Installed(const std::vector<std::string>& families) {
        for (const std::string& family : families)
            names_.push_back(Normalized(family));
    }
    bool Has(std::string_view family) const {
        return std::find(names_.begin(), names_.end(), Normalized(family)) != names_.end();
    }
    // The face itself when installed, else the first candidate that is.
    template <std::size_t N>
    std::string Serving(std::string_view face, const std::array<const char*, N>& candidates) const {
        if (Has(face)) return std::string(face);
        for (const char* candidate : candidates) {
            if (Has(candidate)) return candidate;
        }
        // An empty result means neither the face nor any candidate is installed.
        return {};
    }

  private:
    std::vector<std::string> names_;
};

}  // namespace

FontPlan PlanProgramFonts(const std::vector<std::string>& installedFamilies) {
    const Installed installed(installedFamilies);
    FontPlan plan;
    // Starts complete and is cleared by any of the six faces left without a family.
    plan.complete = true;
    for (const char* face : kProgramFaces) {
        std::string family = face == kProportionalFace
                                 ? installed.Serving(face, kProportionalFamilies)
                                 : installed.Serving(face, kMonospacedFamilies);
        if (family.empty()) plan.complete = false;
        plan.faces.push_back({face, std::move(family)});
    }
    // The error face is added after the loop, so its result never affects complete.
    plan.faces.push_back({kErrorFace, installed.Serving(kErrorFace, kMonospacedFamilies)});
    return plan;
}

}  // namespace qc
