// The calculator window under test on the offscreen platform, and the
// guards that keep a failing test from leaking state or waiting forever on a
// modal dialog or a popup menu.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "engine/Qc_token.h"
#include "numeric/D_String.h"
#include "ui/D_Alert.h"
#include "ui/Qc_Main.h"
#include "ui/Qc_inbox.h"
#include "ui/d_errbox.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_qtapp.h"
#include "ui/qc_text_qt.h"
#include "ui/qc_userbox.h"

namespace qc::test {

// While alive, answers every modal dialog that opens: the error window is
// closed with a key (its text kept), the question window is answered with
// the button named by `answer` ("Yes", "No", "Cancel"; OK is "Yes"), any
// other dialog goes to `other` or is rejected. On destruction every modal
// dialog and popup menu still open is closed, so nothing outlives a test.
class ModalGuard {
  public:
    explicit ModalGuard(QString answer = QStringLiteral("Yes")) : answer_(std::move(answer)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }
    ~ModalGuard() {
        timer_.stop();
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        for (int i = 0; i < 10; ++i) {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal == nullptr) break;
            modal->reject();
        }
    }
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;

    void SetAnswer(const QString& answer) { answer_ = answer; }
    void SetOther(std::function<void(QDialog&)> other) { other_ = std::move(other); }

    QStringList errors;     // texts of the error windows shown
    QStringList questions;  // first lines of the questions asked

  private:
    // Runs the answer outside the timer's own call, so that a dialog the
    // answer opens (an error shown by the input box) is answered in turn.
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == pending_) return;
        pending_ = modal;
        QTimer::singleShot(0, &timer_, [this, target = QPointer<QWidget>(modal)] {
            if (target) AnswerDialog(target);
            pending_ = nullptr;
        });
    }

    void AnswerDialog(QWidget* modal) {
        if (auto* error = qobject_cast<TErrBox*>(modal)) {
            errors << error->ShownText();
            QTest::keyClick(error, Qt::Key_Space);
        } else if (auto* alert = qobject_cast<TAlertBox*>(modal)) {
            questions << alert->ShownLines().value(0);
            if (auto* button = alert->findChild<QPushButton*>(answer_)) button->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            if (other_) {
                auto other = other_;
                other(*dialog);
            } else {
                dialog->reject();
            }
        }
    }

    QTimer timer_;
    QPointer<QWidget> pending_;
    QString answer_;
    std::function<void(QDialog&)> other_;
};

// The window with settings that ask nothing at exit and play nothing.
class WindowTest : public ::testing::Test {
  protected:
    WindowTest() {
        EnsureQtApplication();
        guard = std::make_unique<ModalGuard>();
        InitTokenTable();
        SetDegreeMode(false);
        windows = std::make_unique<MessageWindows>(QStringList{});
        panel = std::make_unique<TCalPanel>(*windows);
        WindowSettings settings;
        settings.warnings = false;
        settings.sound = false;
        panel->ApplySettings(settings);
        panel->show();
        QApplication::setActiveWindow(panel.get());
        Line().setFocus();
    }
    ~WindowTest() override {
        guard.reset();
        panel.reset();
        windows.reset();
        SetDegreeMode(false);
    }

    TExprEdit& Line() { return *panel->LineEdit(); }
    std::string LineText() { return Line().EngineText(); }
    QString Result() { return panel->ResultShown(); }
    void Type(const QString& text) { QTest::keyClicks(&Line(), text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&Line(), key, modifiers);
    }
    void Settings(const std::function<void(WindowSettings&)>& change) {
        WindowSettings settings = panel->Settings();
        change(settings);
        panel->ApplySettings(settings);
    }

    // The popup menu now open, waiting for it (single clicks wait for the
    // double-click time); null when none opens.
    static QMenu* OpenMenu(int waitMs = 2000) {
        QMenu* menu = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu != nullptr;
            },
            waitMs);
        return opened ? menu : nullptr;
    }
    static QAction* Item(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) return action;
        }
        return nullptr;
    }
    static void Choose(QMenu& menu, const QString& text) {
        QAction* action = Item(menu, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        menu.close();
        action->trigger();
    }

    // The next input box or user-function dialog is answered with text, as
    // if typed and confirmed (any other dialog is refused).
    void AnswerInput(const QString& text) {
        guard->SetOther([text](QDialog& dialog) {
            if (auto* box = qobject_cast<TInBox*>(&dialog)) {
                box->Edit().setText(text);
                box->Edit().setModified(true);
                QTest::keyClick(&box->Edit(), Qt::Key_Return);
            } else if (auto* userBox = qobject_cast<TUserBox*>(&dialog)) {
                userBox->NameEdit()->setText(text);
                QTest::keyClick(userBox, Qt::Key_Return);
            } else {
                dialog.reject();
            }
        });
    }

    std::unique_ptr<ModalGuard> guard;
    std::unique_ptr<MessageWindows> windows;
    std::unique_ptr<TCalPanel> panel;
};

inline const std::string kTimes(1, '\xD7');

// Saves an area of the virtual display (logical pixels of window's screen,
// with a margin) as folder/name.png with ImageMagick's import; true when it
// was written.
inline bool SaveScreenArea(QRect area, const QWidget& window, const QString& folder,
                           const QString& name) {
    area.adjust(-12, -12, 12, 12);
    const qreal ratio = window.devicePixelRatioF();
    const QRect frame(QPointF(QPointF(area.topLeft()) * ratio).toPoint(),
                      QSizeF(QSizeF(area.size()) * ratio).toSize());
    const QString crop = QStringLiteral("%1x%2+%3+%4")
                             .arg(frame.width())
                             .arg(frame.height())
                             .arg(std::max(0, frame.x()))
                             .arg(std::max(0, frame.y()));
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    return QProcess::execute(QStringLiteral("import"),
                             {"-window", "root", "-crop", crop, "+repage", file}) == 0;
}

}  // namespace qc::test
