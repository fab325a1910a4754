/*
 * A top-level help window that shows the program's HTML pages in a text browser. The constructor
 * picks the folder that holds the pages, once. ShowTopic then loads a topic's page from that
 * folder, falling back to the welcome page, puts the window under any open modal dialog and brings
 * it forward. CurrentTopic reads the topic back from the file name of the page shown.
 */
#include "ui/qc_help_qt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "refdata/ReferenceFiles.h"
#include "ui/Qc_about.h"
#include "ui/qc_artwork_qt.h"

namespace qc {
namespace {

QString PageName(const QString& topic) {
    return QString::fromStdString(HelpPageName(topic.toStdString()));
}

}  // namespace

THelpWindow::THelpWindow(const QStringList& folders, QWidget* parent)
    : QWidget(parent, Qt::Window),
      owner_(parent),
      folders_(folders),
      browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle) + tr(" Help"));
    setWindowIcon(ProgramIcon());
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(560, 620);

    // The first folder, in the given order, that holds the welcome page wins, and the rest are not
    // looked at. A folder that has only other pages is passed over.
    for (const QString& folder : folders_) {
        if (QFileInfo(QDir(folder).filePath(PageName(QLatin1String(kWelcomeTopic)))).isFile()) {
            folder_ = QDir::cleanPath(QDir(folder).absolutePath());
            break;
        }
    }
    // The browser also looks up supporting files of the pages in that folder.
    if (!folder_.isEmpty()) browser_->setSearchPaths({folder_});
}

QStringList THelpWindow::ProgramFolders() {
    const QDir program(QCoreApplication::applicationDirPath());
    QStringList folders{program.filePath(QStringLiteral("help"))};
    for (const std::string& installed : InstalledDataFolders(program.path().toStdString()))
        folders << QDir(QString::fromStdString(installed)).filePath(QStringLiteral("help"));
    return folders;
}

void THelpWindow::ShowTopic(const QString& topic) {
    if (folder_.isEmpty()) {
        browser_->setHtml(tr("<h2>Help pages not found</h2><p>The help pages were looked for "
                             "in:</p><ul><li>%1</li></ul>")
                              .arg(folders_.join(QStringLiteral("</li><li>")).toHtmlEscaped()));
    } else {
        const QDir folder(folder_);
        QString page = PageName(topic);
        if (!QFileInfo(folder.filePath(page)).isFile())
            page = PageName(QLatin1String(kWelcomeTopic));
        browser_->setSource(QUrl::fromLocalFile(folder.filePath(page)));
    }
    QWidget* modal = QApplication::activeModalWidget();
    // A modal dialog other than this window becomes the parent, so help stays usable while the
    // dialog blocks the rest. Otherwise the parent is the one given at creation, or none once that
    // widget is deleted. Changing the parent hides the widget, which is why show follows.
    QWidget* owner = modal != nullptr && modal != this ? modal : owner_.data();
    if (parentWidget() != owner) setParent(owner, windowFlags());
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

QString THelpWindow::CurrentTopic() const {
    const QUrl source = browser_->source();
    if (source.isEmpty()) return {};
    // The file name without its last suffix: "units.html" gives "units".
    return QFileInfo(source.path()).completeBaseName();
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace qc
