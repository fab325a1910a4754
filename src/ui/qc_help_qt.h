// The help window: the program's own HTML pages, one page per topic, shown
// in a browser window (Qc_help.h names the page of a topic); links between
// pages work as in any browser. Asked for from a modal dialog, the window
// belongs to that dialog for the time, so it can be read and scrolled while
// the dialog is open.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "ui/Qc_help.h"

class QTextBrowser;

namespace qc {

class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    // Pages are looked up in the first folder of `folders` that holds the
    // welcome page.
    explicit THelpWindow(const QStringList& folders, QWidget* parent = nullptr);

    // The folders searched by the program: "help" beside the executable,
    // then share/quanticore/help of the installation.
    static QStringList ProgramFolders();

    // Shows the window at the topic's page and brings it to the front. A
    // topic without a page shows the welcome page; without any pages the
    // window says where it looked.
    void ShowTopic(const QString& topic);
    // The topic of the page shown; empty when no page is shown.
    QString CurrentTopic() const;
    QTextBrowser* Browser() const { return browser_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QPointer<QWidget> owner_;  // the parent given at creation
    QStringList folders_;
    QString folder_;  // the folder holding the pages; empty when none was found
    QTextBrowser* browser_;
};

}  // namespace qc
