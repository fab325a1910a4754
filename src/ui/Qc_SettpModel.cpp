/*
 * Converts between the settings record and the preferences dialog's control values, keeping every
 * index inside its list. AvailableFonts filters kFontCandidates through a supplied predicate.
 * ControlsFor maps the settings onto the controls when the dialog opens, and CopyBack maps them
 * back on OK. Both take the same font vector, so a face index means the same face in each.
 */
#include "ui/Qc_SettpModel.h"

#include <algorithm>

namespace qc {

std::vector<std::string> AvailableFonts(const std::function<bool(const std::string&)>& installed) {
    std::vector<std::string> fonts;
    for (const char* face : kFontCandidates) {
        // Keeps candidate order; when no candidate passes, the list is empty and ControlsFor gives
        // a face index of -1.
        if (installed(face)) fonts.emplace_back(face);
    }
    return fonts;
}

PreferenceControls ControlsFor(const Settings& settings, Layout layout,
                               const std::vector<std::string>& fonts) {
    PreferenceControls controls;
    controls.layout = static_cast<int>(layout);
    controls.hints = std::clamp(settings.hints, 0, static_cast<int>(kHintItems.size()) - 1);
    const auto face = std::find(fonts.begin(), fonts.end(), settings.proportional);
    // Example: a stored face not installed here selects entry 0, the first installed candidate,
    // and OK would then store that face.
    controls.font = fonts.empty()         ? -1
                    : face == fonts.end() ? 0
                                          : static_cast<int>(face - fonts.begin());
    // Size 7..11 becomes index 0..4: 9 pt gives 2, and a stored 14 is clamped to 11 and gives 4.
    controls.fontSize =
        std::clamp(settings.propSize, kSmallestFontSize, kLargestFontSize) - kSmallestFontSize;
    controls.fontListsEnabled = !settings.farEast;
    controls.bold = settings.boldProp;
    controls.menuBar = settings.full;
    controls.thickMono = settings.thickMono;
    controls.sound = settings.sound;
    controls.scroll = settings.scroll;
    controls.miniTop = settings.miniTop;
    controls.autoPrepend = settings.autoPrepend;
    controls.warnings = settings.warnings;
    controls.useTray = settings.useTray;
    return controls;
}

void CopyBack(const PreferenceControls& controls, const std::vector<std::string>& fonts,
              Settings& settings, Layout& layout) {
    // The index is clamped to 0..2 before the cast, so any value yields one of the three layouts.
    layout = static_cast<Layout>(std::clamp(controls.layout, 0, 2));
    settings.hints = std::clamp(controls.hints, 0, static_cast<int>(kHintItems.size()) - 1);
    const bool faceChosen = controls.font >= 0 && controls.font < static_cast<int>(fonts.size());
    // With the lists disabled, neither face nor size changes; enabled, size index 2 stores 9 pt,
    // and a face index outside fonts, such as -1 for an empty list, keeps the old face.
    if (controls.fontListsEnabled) {
        if (faceChosen) settings.proportional = fonts[static_cast<std::size_t>(controls.font)];
        settings.propSize = kSmallestFontSize +
                            std::clamp(controls.fontSize, 0, kLargestFontSize - kSmallestFontSize);
    }
    settings.boldProp = controls.bold;
    settings.full = controls.menuBar;
    settings.thickMono = controls.thickMono;
    settings.sound = controls.sound;
    settings.scroll = controls.scroll;
    settings.miniTop = controls.miniTop;
    settings.autoPrepend = controls.autoPrepend;
    settings.warnings = controls.warnings;
    settings.useTray = controls.useTray;
}

}  // namespace qc
