/*
 * Opens the product page through a replaceable opener, by default the desktop's URL handler.
 */
#include "ui/qc_webpage_qt.h"

#include <QDesktopServices>

namespace qc {

UrlOpener SystemBrowser() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool OpenProductPage(const UrlOpener& opener) {
    return opener && opener(QUrl(QString::fromLatin1(kProductPageUrl)));
}

}  // namespace qc
