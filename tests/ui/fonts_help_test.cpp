// The program's faces and their stand-ins, and the help pages: every topic
// the program opens has a page, and every link between pages leads to one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/Qc_fonts.h"
#include "ui/Qc_help.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

std::string FamilyOf(const FontPlan& plan, const std::string& face) {
    for (const FaceChoice& choice : plan.faces) {
        if (choice.face == face) return choice.family;
    }
    return "(absent)";
}

TEST(ProgramFonts, EachFaceIsServedByItselfOrTheBestInstalledStandIn) {
    struct Case {
        std::vector<std::string> installed;
        bool complete;
        std::string line;          // "QNC-T11"
        std::string display;       // "QNC-D24"
        std::string proportional;  // "QNC-P08"
        std::string errorWindow;   // "Courier New"
    };
    const Case cases[] = {
        // The free families of a usual desktop.
        {{"DejaVu Sans", "DejaVu Sans Mono", "Liberation Mono"},
         true,
         "DejaVu Sans Mono",
         "DejaVu Sans Mono",
         "DejaVu Sans",
         "DejaVu Sans Mono"},
        // Names compare without case and foundry; a later candidate serves.
        {{"liberation mono [1ASC]", "NOTO SANS"},
         true,
         "Liberation Mono",
         "Liberation Mono",
         "Noto Sans",
         "Liberation Mono"},
        // The program's own files loaded: the faces serve themselves.
        {{"QNC-T11", "qnc-m12", "QNC-T09", "QNC-M10", "QNC-P08", "QNC-D24", "Courier New"},
         true,
         "QNC-T11",
         "QNC-D24",
         "QNC-P08",
         "Courier New"},
        // Monospaced only: the proportional face is missing.
        {{"DejaVu Sans Mono"},
         false,
         "DejaVu Sans Mono",
         "DejaVu Sans Mono",
         "",
         "DejaVu Sans Mono"},
        // Proportional only: every monospaced face is missing.
        {{"DejaVu Sans", "Some Display Face"}, false, "", "", "DejaVu Sans", ""},
        {{}, false, "", "", "", ""},
        // A family merely beginning like a candidate does not count.
        {{"DejaVu Sans Mono Oblique Extra", "DejaVu Sans"}, false, "", "", "DejaVu Sans", ""},
    };
    for (const Case& c : cases) {
        const FontPlan plan = PlanProgramFonts(c.installed);
        SCOPED_TRACE(c.installed.empty() ? std::string("(none)") : c.installed.front());
        EXPECT_EQ(plan.complete, c.complete);
        ASSERT_EQ(plan.faces.size(), kProgramFaces.size() + 1);
        EXPECT_EQ(FamilyOf(plan, "QNC-T11"), c.line);
        EXPECT_EQ(FamilyOf(plan, "QNC-D24"), c.display);
        EXPECT_EQ(FamilyOf(plan, "QNC-P08"), c.proportional);
        EXPECT_EQ(FamilyOf(plan, "Courier New"), c.errorWindow);
    }
}

TEST(ProgramFonts, OneMissingOwnFaceWithoutStandInLeavesThePlanIncomplete) {
    // Five own faces and no free family: the sixth cannot be provided.
    const FontPlan plan = PlanProgramFonts({"QNC-T11", "QNC-M12", "QNC-T09", "QNC-M10", "QNC-P08"});
    EXPECT_FALSE(plan.complete);
    EXPECT_EQ(FamilyOf(plan, "QNC-D24"), "");
    EXPECT_EQ(FamilyOf(plan, "QNC-M10"), "QNC-M10");
}

TEST(HelpTopics, APageIsTheTopicWithBlanksAsUnderscores) {
    EXPECT_EQ(HelpPageName("Main_window"), "Main_window.html");
    EXPECT_EQ(HelpPageName("User functions"), "User_functions.html");
    EXPECT_EQ(HelpPageName(kWelcomeTopic), "Welcome.html");
}

// ---- The pages as they ship ------------------------------------------------------

const fs::path kSourceRoot = fs::path(QC_TEST_DATA_DIR).parent_path().parent_path().parent_path();
const fs::path kHelpFolder = kSourceRoot / "share" / "help";

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The help topics named in the program's sources: the string constants and
// assignments on lines that speak of a topic, and every literal shaped like a
// page name
// ("Computing_Integrals"), wherever it stands (tables of commands give the
// topic beside a title).
std::set<std::string> TopicsInSources() {
    const std::regex literal("\"([^\"\\\\]*)\"");
    const std::regex pageShaped("[A-Z][A-Za-z]*(_[A-Za-z]+)+");
    const std::regex hasLowerCase("[a-z]");
    const std::regex assigned("[Tt]opic\\s*=");
    std::set<std::string> topics;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot / "src")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::istringstream lines(Contents(entry.path()));
        for (std::string line; std::getline(lines, line);) {
            const bool aboutTopic =
                line.find("Topic") != std::string::npos || line.find("topic") != std::string::npos;
            for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
                const std::string text = (*it)[1];
                if (text.empty() || !std::regex_search(text, hasLowerCase)) continue;
                const bool named = aboutTopic && (line.find("constexpr") != std::string::npos ||
                                                  std::regex_search(line, assigned));
                if (named || std::regex_match(text, pageShaped)) topics.insert(text);
            }
        }
    }
    return topics;
}

TEST(HelpPages, EveryTopicTheProgramOpensHasAPage) {
    const std::set<std::string> topics = TopicsInSources();
    // The scan must find the topics it is meant to find.
    for (const char* known :
         {"Main_window", "Welcome", "Credits", "User functions", "Customizing_Quanticore",
          "Computing_Integrals", "Graph_Range", "Vector_And_Matrix_Editor", "Unit_Conversion"}) {
        EXPECT_TRUE(topics.contains(known)) << known;
    }
    for (const std::string& topic : topics) {
        EXPECT_TRUE(fs::is_regular_file(kHelpFolder / HelpPageName(topic))) << topic;
    }
}

TEST(HelpPages, EveryLinkBetweenPagesLeadsToAPageAndEveryPageIsReachable) {
    const std::regex link("href=\"([^\"#]*)(#[^\"]*)?\"");
    const std::regex anchor("(id|name)=\"([^\"]+)\"");
    std::set<std::string> pages;
    for (const auto& entry : fs::directory_iterator(kHelpFolder)) {
        if (entry.path().extension() == ".html") pages.insert(entry.path().filename().string());
    }
    ASSERT_TRUE(pages.contains(HelpPageName(kWelcomeTopic)));

    std::set<std::string> linked{HelpPageName(kWelcomeTopic)};
    for (const std::string& page : pages) {
        const std::string text = Contents(kHelpFolder / page);
        EXPECT_NE(text.find("<title>"), std::string::npos) << page;
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            std::string target = (*it)[1];
            if (target.starts_with("http:") || target.starts_with("https:")) continue;
            if (target.empty()) target = page;  // a link within the page
            EXPECT_TRUE(pages.contains(target)) << page << " links to " << target;
            linked.insert(target);
            if ((*it)[2].matched && pages.contains(target)) {
                const std::string name = std::string((*it)[2]).substr(1);
                const std::string targetText = Contents(kHelpFolder / target);
                bool found = false;
                for (std::sregex_iterator a(targetText.begin(), targetText.end(), anchor);
                     a != std::sregex_iterator(); ++a) {
                    found = found || (*a)[2] == name;
                }
                EXPECT_TRUE(found) << page << " links to " << target << "#" << name;
            }
        }
    }
    for (const std::string& page : pages) {
        EXPECT_TRUE(linked.contains(page)) << page << " is not linked from any page";
    }
}

}  // namespace
}  // namespace qc
