/*
 * Tests the pure rules behind two dialogs. The user-function dialog accepts certain name
 * characters and trims its texts on OK. The preferences dialog lists the installed fonts and
 * converts between a Settings record and the values of its controls. ControlsFor fills the
 * controls from Settings, and CopyBack writes them back into Settings and the layout.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "numeric/D_Error.h"
#include "ui/Qc_SettpModel.h"
#include "ui/qc_userboxModel.h"

namespace qc {
namespace {

// ---- User-function dialog --------------------------------------------------

TEST(UserBoxRulesTest, TheNameTakesOnlyDigitsAndSmallLettersAToZ) {
    std::string passed;
    // Checks every byte from 1 to 255; only digits and lowercase a to z pass.
    for (int c = 1; c < 256; ++c) {
        if (UserNameCharacter(static_cast<char>(c))) passed += static_cast<char>(c);
    }
    EXPECT_EQ(passed, "0123456789abcdefghijklmnopqrstuvwxyz");
}

TEST(UserBoxRulesTest, OkTrimsBothTextsAndRefusesABlankName) {
    // Both texts are trimmed; a description may be empty, but a blank name throws "Missing
    // function name".
    const UserFunctionText text = ConfirmUserFunction("  fx ", "  my function  ");
    EXPECT_EQ(text.name, "fx");
    EXPECT_EQ(text.description, "my function");
    EXPECT_EQ(ConfirmUserFunction("g", "").description, "");
    for (const std::string blank : {"", "     "}) {
        try {
            ConfirmUserFunction(blank, "kept");
            ADD_FAILURE() << "accepted \"" << blank << "\"";
        } catch (const Error& failure) {
            EXPECT_STREQ(failure.what(), "Missing function name");
        }
    }
}

// ---- Preferences dialog -----------------------------------------------------

TEST(PreferencesRulesTest, TheFontListKeepsTheCandidatesOrderAndOnlyInstalledFaces) {
    const std::set<std::string> installed{"QNC-P08", "Verdana", "Arial", "Comic Sans MS"};
    // The result follows the candidate order (Arial, Verdana, QNC-P08), not the order of the
    // installed set, and an installed face that is not a candidate is left out.
    EXPECT_EQ(AvailableFonts([&](const std::string& face) { return installed.contains(face); }),
              (std::vector<std::string>{"Arial", "Verdana", "QNC-P08"}));
    EXPECT_TRUE(AvailableFonts([](const std::string&) { return false; }).empty());
}

// Indices into this list are the font values: Arial 0, Tahoma 1, Verdana 2.
const std::vector<std::string> kFonts{"Arial", "Tahoma", "Verdana"};

TEST(PreferencesRulesTest, ControlsShowEverySetting) {
    Settings settings;
    settings.hints = 0;
    settings.proportional = "Tahoma";
    settings.propSize = 10;
    settings.boldProp = true;
    settings.full = false;
    settings.thickMono = false;
    settings.sound = false;
    settings.scroll = true;
    settings.miniTop = false;
    settings.autoPrepend = true;
    settings.warnings = false;
    settings.useTray = false;
    // Minimal maps to layout 2, Tahoma to index 1 and size 10 to index 3; full = false turns the
    // menu bar check off.
    const PreferenceControls c = ControlsFor(settings, Layout::Minimal, kFonts);
    EXPECT_EQ(c.layout, 2);
    EXPECT_EQ(c.hints, 0);
    EXPECT_EQ(c.font, 1);
    EXPECT_EQ(c.fontSize, 3);
    EXPECT_TRUE(c.fontListsEnabled);
    EXPECT_TRUE(c.bold);
    EXPECT_FALSE(c.menuBar || c.thickMono || c.sound || c.miniTop || c.warnings || c.useTray);
    EXPECT_TRUE(c.scroll && c.autoPrepend);

    // OK without changes gives the same record back.
    Settings copy;
    Layout layout = Layout::Advanced;
    // CopyBack overwrites every field in copy, so ControlsFor of the result equals c again, and
    // the layout passed in as Advanced comes back as Minimal.
    CopyBack(c, kFonts, copy, layout);
    EXPECT_EQ(layout, Layout::Minimal);
    EXPECT_EQ(ControlsFor(copy, layout, kFonts), c);
    EXPECT_EQ(copy.proportional, "Tahoma");
    EXPECT_EQ(copy.propSize, 10);
}

TEST(PreferencesRulesTest, AnUnlistedFaceSelectsTheFirstAndTheSizeIsClamped) {
    struct Case {
        std::string face;
        int size;
        int font;
        int sizeIndex;
    };
    // An unlisted face selects index 0. Size 7 maps to index 0 and 8 to index 1; 3 is clamped to
    // index 0 and 40 to index 4. With an empty list the font is -1.
    for (const Case& test : {Case{"Courier", 8, 0, 1}, Case{"Verdana", 3, 2, 0},
                             Case{"Verdana", 40, 2, 4}, Case{"Arial", 7, 0, 0}}) {
        Settings settings;
        settings.proportional = test.face;
        settings.propSize = test.size;
        const PreferenceControls c = ControlsFor(settings, Layout::Basic, kFonts);
        EXPECT_EQ(c.font, test.font) << test.face;
        EXPECT_EQ(c.fontSize, test.sizeIndex) << test.size;
    }
    EXPECT_EQ(ControlsFor(Settings{}, Layout::Basic, {}).font, -1);
}

TEST(PreferencesRulesTest, FarEastDisablesTheFontListsAndOkLeavesTheFontAlone) {
    Settings settings;
    settings.farEast = true;
    settings.proportional = "MS Gothic";
    settings.propSize = 9;
    // With farEast set the font lists are off, and CopyBack keeps the face and size but still
    // applies bold.
    PreferenceControls c = ControlsFor(settings, Layout::Basic, kFonts);
    EXPECT_FALSE(c.fontListsEnabled);
    c.bold = true;
    Layout layout = Layout::Basic;
    CopyBack(c, kFonts, settings, layout);
    EXPECT_EQ(settings.proportional, "MS Gothic");
    EXPECT_EQ(settings.propSize, 9);
    EXPECT_TRUE(settings.boldProp);

    // Without any listed face the size still applies.
    Settings plain;
    // With no listed face the face stays Verdana, while size index 4 maps to size 11.
    PreferenceControls none = ControlsFor(plain, Layout::Basic, {});
    none.fontSize = 4;
    CopyBack(none, {}, plain, layout);
    EXPECT_EQ(plain.proportional, "Verdana");
    EXPECT_EQ(plain.propSize, 11);
}

}  // namespace
}  // namespace qc
