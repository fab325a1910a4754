// The help window: the program's own HTML pages, one page per topic, shown
// in a browser window. A topic "Main_window" is the page "Main_window.html"
// of the help folder; links between pages work as in any browser.
#pragma once

#include <QStringList>
#include <QWidget>

class QTextBrowser;

namespace qc {

inline constexpr const char* kWelcomeTopic = "Welcome";
inline constexpr const char* kMainWindowTopic = "Main_window";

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
    QStringList folders_;
    QString folder_;  // the folder holding the pages; empty when none was found
    QTextBrowser* browser_;
};

}  // namespace qc
