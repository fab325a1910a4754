// The product web page, opened in the user's browser from the Help menu.
#pragma once

#include <QUrl>
#include <functional>

namespace qc {

inline constexpr const char* kProductPageUrl = "https://quanticore.org/";
inline constexpr const char* kBrowserLaunchError = "Browser launch error";

// Hands an address to a browser; false when none could be started.
using UrlOpener = std::function<bool(const QUrl&)>;

// The desktop's default browser.
UrlOpener SystemBrowser();

// Opens the product page with `opener`; false when no browser was started.
bool OpenProductPage(const UrlOpener& opener);

}  // namespace qc
