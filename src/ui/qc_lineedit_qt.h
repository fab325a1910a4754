// An edit of engine text: shows the engine's special characters as Unicode
// (the e character in italics), gives other programs Unicode through the
// clipboard, and filters typed characters through a rule of its owner.
#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>
#include <string>

#include "ui/Qc_MainModel.h"

class QKeyEvent;

namespace qc {

// The special character that Ctrl+2, Ctrl+3, Ctrl+D, Ctrl+E and Ctrl+P type
// in every edit of engine text.
std::optional<char> SpecialCharacterOfKey(const QKeyEvent* event);

class TExprEdit : public QLineEdit {
    Q_OBJECT
  public:
    // The rule for a typed character (engine byte) at a position: the byte
    // to insert, or nothing to drop it.
    using CharFilter = std::function<std::optional<char>(char typed, int position)>;

    explicit TExprEdit(QWidget* parent = nullptr);

    std::string EngineText() const;
    void SetEngineText(const std::string& text);
    // Text, cursor and selection as the model holds them.
    LineEditState State() const;
    void SetState(const LineEditState& state);
    // Inserts engine text as if typed: replaces the selection.
    void TypeEngineText(const std::string& text);

    // Without a filter every character passes.
    void SetCharFilter(CharFilter filter) { filter_ = std::move(filter); }

  signals:
    void focusLeft();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void CopyToClipboard(bool cut);

    CharFilter filter_;
};

}  // namespace qc
