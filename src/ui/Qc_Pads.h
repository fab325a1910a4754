// The pads of the calculator window: the digit pad xdPanel, the operator pad
// xoPanel and the function pads of xFunBook ("&Stand", "S&tat", "&User",
// "Misce&l"). Buttons insert text into the expression line through the
// window; the rules are the pad model's.
#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "refdata/Qc_Const.h"
#include "ui/Qc_MainModel.h"
#include "ui/Qc_PadModel.h"

class QFrame;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace qc {

class MessageWindows;
class TCalPanel;

class TCalPads : public QObject {
    Q_OBJECT
  public:
    // Asks for a user function's name and description; false when cancelled.
    using UserFunctionDialog =
        std::function<bool(int slot, std::string& name, std::string& description)>;

    // Fills the window's digit pad, operator pad and the four pages of its
    // function notebook.
    TCalPads(TCalPanel& panel, MessageWindows& windows, QFrame& digitPad, QFrame& operatorPad,
             QTabWidget& functionBook);

    // The constants behind "Ph&ysical".
    void SetConstants(ConstantTable constants) { constants_ = std::move(constants); }
    // The dialog Define and Name use; by default the input box asks for the
    // name and the description stays.
    void SetUserFunctionDialog(UserFunctionDialog dialog) { userDialog_ = std::move(dialog); }

    void SetLayout(Layout layout);
    // Captions, hints and enabling of the user-function buttons.
    void RefreshUserButtons();

    // The controls, for tests.
    QPushButton* Button(const QString& objectName) const;
    QPushButton* ArcButton() const { return arc_; }
    QPushButton* HypButton() const { return hyp_; }
    QPushButton* InvButton() const { return inv_; }
    QPushButton* KindButton(char kind) const;
    QPushButton* TrigButton(int i) const { return trig_[static_cast<std::size_t>(i)]; }
    QPushButton* DistributionButton(int i) const {
        return distribution_[static_cast<std::size_t>(i)];
    }
    QPushButton* UserButton(int slot) const { return user_[static_cast<std::size_t>(slot - 1)]; }
    QPushButton* UserCommandButton(UserCommand command) const {
        return commands_[static_cast<std::size_t>(command)];
    }
    QMenu* UserMenu() const { return xuSelect; }
    QMenu* ConstantsMenu() const { return pConstMenu; }

  private:
    QPushButton* AddKey(QWidget& pad, const PadKey& key);
    void Insert(const std::string& text);
    void BuildDigitPad(QFrame& pad);
    void BuildOperatorPad(QFrame& pad);
    void BuildStandardPad(QWidget& page);
    void BuildStatisticsPad(QWidget& page);
    void BuildUserPad(QWidget& page);
    void BuildMiscellaneousPad(QWidget& page);
    void PageChanged(int page);

    void RefreshTrig();
    void RefreshDistributions();

    void OpenConstantsMenu();
    void OpenUserMenu(UserCommand command);
    void RunUserCommand(UserCommand command, int slot);
    bool AskUserFunction(int slot, std::string& name, std::string& description);

    TCalPanel& panel_;
    MessageWindows& windows_;
    QTabWidget& functionBook_;
    int shownPage_ = 0;
    Layout layout_ = Layout::Basic;
    TrigModifiers trigState_;
    DistributionSelector distributionState_;
    ConstantTable constants_;
    UserFunctionDialog userDialog_;

    QPushButton* physical_ = nullptr;
    QPushButton* arc_ = nullptr;
    QPushButton* hyp_ = nullptr;
    QPushButton* inv_ = nullptr;
    std::array<QPushButton*, 4> trig_{};
    std::array<QPushButton*, 4> kinds_{};
    std::array<QPushButton*, 8> distribution_{};
    std::array<QPushButton*, 12> user_{};
    std::array<QPushButton*, 4> commands_{};
    std::vector<QPushButton*> buttons_;
    QMenu* xuSelect = nullptr;
    QMenu* pConstMenu = nullptr;
};

// Tooltip text of a pad hint: engine text, the carriage return a line break.
QString PadHintText(const std::string& hint);

}  // namespace qc
