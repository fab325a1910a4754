// What the command pages share: their operation buttons, found by the tag
// (1..24) that the window's selection and Alt keys use, and the one popup menu
// a page shows at a time.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QObject;
class QPushButton;
class QWidget;

namespace qc {

class OperationButtons {
  public:
    // Menus are made as children of menuParent (the main window), so they
    // open over it.
    explicit OperationButtons(QWidget& menuParent) : menuParent_(menuParent) {}
    OperationButtons(const OperationButtons&) = delete;
    OperationButtons& operator=(const OperationButtons&) = delete;

    // A button that takes no focus (typing stays in the line) and shrinks
    // with its page; clicked runs while context lives.
    QPushButton* Add(int tag, const QString& caption, const QString& hint, QObject& context,
                     std::function<void()> clicked);
    // Null for a tag of another page.
    QPushButton* Button(int tag) const;

    // Replaces the page's previous menu by a new, empty one.
    QMenu& NewMenu(const char* name);
    QMenu* Menu() const { return menu_; }

  private:
    QWidget& menuParent_;
    std::vector<std::pair<int, QPushButton*>> buttons_;
    QPointer<QMenu> menu_;
};

}  // namespace qc
