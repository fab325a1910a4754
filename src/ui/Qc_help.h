// Help topics and their pages. Every window opens help at a topic name; the
// page of a topic is an HTML file of the help folder named after it, with
// blanks turned into "_": "Main_window" is "Main_window.html", "User
// functions" is "User_functions.html".
#pragma once

#include <string>
#include <string_view>

namespace qc {

inline constexpr const char* kWelcomeTopic = "Welcome";
inline constexpr const char* kMainWindowTopic = "Main_window";
inline constexpr const char* kCreditsTopic = "Credits";

// The file name of a topic's page.
std::string HelpPageName(std::string_view topic);

}  // namespace qc
