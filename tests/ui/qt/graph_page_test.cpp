// The "Graphs" page in the calculator window with the limits box, the
// graph options dialog and the questions answered from the guard: what the
// pictures hold after Draw, Add and Undo, what moving the picture between
// the window and the graph window does, the coordinate popup, the buttons'
// states, the keys, and the picture beside a status file.
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <vector>

#include "graphics/Qc_gropt_qt.h"
#include "graphics/qc_input_qt.h"
#include "ui/QC_ExSel_qt.h"
#include "ui/Qc_GraphPage.h"
#include "ui/Qc_NumPage.h"
#include "ui/Qc_StatPage.h"
#include "ui/Qc_StatPageModel.h"
#include "ui/qc_widgets_qt.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

// Offsets 20 and 21 from tk::kVarA: the variables that "Store X and Y" writes, read back in the
// coordinate test.
constexpr int kVarX = tk::kVarA + 20;
constexpr int kVarY = tk::kVarA + 21;

// The fixture switches to the Advanced layout, the one that shows a graph inside the window. It
// also installs Answer as the guard's handler, so limits boxes, option dialogs and set choosers
// are answered without a user.
class GraphPageTest : public WindowTest {
  protected:
    GraphPageTest() {
        panel->SetLayout(Layout::Advanced);
        QApplication::setActiveWindow(panel.get());
        guard->SetOther([this](QDialog& dialog) { Answer(dialog); });
    }

    // The graph page of the window, taken fresh on each call.
    TGraphPage& Page() { return *panel->GraphPage(); }
    QPushButton& Button(int tag) { return *Page().Button(tag); }
    // copy() makes a deep copy, so a snapshot taken before Add or Undo is not changed by later
    // drawing.
    QImage Picture() { return Page().PictureImage().copy(); }

    // Types the line into line 1 and leaves it there.
    void SetLine(const std::string& text) {
        // The engine text alone does not reach the panel; SyncLineIn must follow for the Draw
        // button to see the new line.
        Line().SetEngineText(text);
        panel->SyncLineIn();
    }

    // The next limits boxes get these texts in their fields 1, 2, ...;
    // an empty list just confirms what the box shows.
    void Limits(std::vector<QString> texts) { limits_.push_back(std::move(texts)); }
    // The next options dialog gets "Graphs in Window" so.
    void OptionsInWindow(bool inWindow) { inWindow_ = inWindow; }

    // Only a non-empty limits list is queued. Add opens no limits box, and queuing for it would
    // leave a stale entry for the next box that does open.
    void Draw(const std::string& line, std::vector<QString> limits = {}) {
        SetLine(line);
        if (!limits.empty()) Limits(std::move(limits));
        Button(TGraphPage::kDrawTag).click();
    }

    // The picture holds nothing but its background.
    static bool Blank(const QImage& image) {
        const QRgb background = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background) return false;
            }
        }
        return true;
    }

    // Counts limits boxes answered. A test compares it before and after Add to prove that no box
    // opened.
    int boxesOpened = 0;

  private:
    // Handles each dialog the guard hands over, by its type. A dialog of any type not handled here
    // is rejected.
    void Answer(QDialog& dialog) {
        if (auto* box = qobject_cast<TLimitsBox*>(&dialog)) {
            ++boxesOpened;
            // Queued lists are used first in, first out. With the queue empty, the box is just
            // confirmed as shown.
            const std::vector<QString> texts =
                limits_.empty() ? std::vector<QString>{} : limits_.front();
            if (!limits_.empty()) limits_.erase(limits_.begin());
            // Fields are numbered from 1. selectAll makes the typed text replace what the field
            // held instead of adding to it.
            for (std::size_t i = 0; i < texts.size(); ++i) {
                TExprEdit* field = box->Field(static_cast<int>(i) + 1);
                field->selectAll();
                QTest::keyClicks(field, texts[i]);
            }
            box->OkButton()->click();
        } else if (auto* options = qobject_cast<TOptPanel*>(&dialog)) {
            // Box(4) carries the "Graphs in Window" choice set by OptionsInWindow.
            options->Box(4)->setChecked(inWindow_);
            options->OkButton()->click();
        } else if (auto* sets = qobject_cast<TExpSel*>(&dialog)) {
            QTest::keyClick(sets, Qt::Key_Return);
        } else {
            dialog.reject();
        }
    }

    // Pending texts for the next limits boxes, one list per box, oldest first.
    std::vector<std::vector<QString>> limits_;
    // The "Graphs in Window" state given to the next options dialog. It holds until
    // OptionsInWindow is called again.
    bool inWindow_ = false;
};

// The first Draw asks for limits -5, 5, -2, 2 and opens a new frame, after which Draw becomes Add.
// Add draws cos(t) over the frame without a limits box. Undo restores the first picture pixel for
// pixel and relabels itself Redo; Redo brings back the added picture.
TEST_F(GraphPageTest, DrawAddAndUndoTwiceShowTheAddedCurveAgain) {
    EXPECT_EQ(Button(TGraphPage::kDrawTag).text(), "Draw");
    EXPECT_EQ(Button(TGraphPage::kDrawTag).toolTip(), "Draw graph of f(t)");
    EXPECT_EQ(Button(TGraphPage::kMultiTag).toolTip(), "Draw multiple function graphs");

    Draw("sin(t)", {"-5", "5", "-2", "2"});
    ASSERT_EQ(guard->errors, QStringList{});
    ASSERT_TRUE(Page().ShownInside());
    EXPECT_TRUE(Page().Panel()->isVisible());
    const QImage first = Picture();
    EXPECT_EQ(Button(TGraphPage::kDrawTag).text(), "Add");
    EXPECT_EQ(Button(TGraphPage::kDrawTag).toolTip(), "Add graph of f(t)");
    EXPECT_EQ(Button(TGraphPage::kMultiTag).toolTip(), "Add multiple function graphs");
    EXPECT_EQ(Button(TGraphPage::kShowTag).text(), "Hide");
    EXPECT_FALSE(Button(TGraphPage::kUndoTag).isEnabled()) << "a new frame has no undo";

    // Add asks for no limits and draws over the frame.
    const int boxes = boxesOpened;
    Draw("cos(t)");
    EXPECT_EQ(boxesOpened, boxes);
    const QImage added = Picture();
    ASSERT_NE(added, first);
    ASSERT_TRUE(Button(TGraphPage::kUndoTag).isEnabled());

    Button(TGraphPage::kUndoTag).click();
    EXPECT_EQ(Picture(), first);
    EXPECT_EQ(Button(TGraphPage::kUndoTag).text(), "Redo");
    Button(TGraphPage::kUndoTag).click();
    EXPECT_EQ(Picture(), added);
    EXPECT_EQ(Button(TGraphPage::kUndoTag).text(), "Undo");
    // The workspace keeps what a status file saves: the graph's range.
    EXPECT_TRUE(panel->Work().graph.range.valid);
    // Range values are 1-based in field order, so Value(2) is the second limit typed, 5.
    EXPECT_EQ(panel->Work().graph.range.Value(2), 5);
}

// Show is disabled until a graph exists. Undo is enabled only while the graph is shown and after
// an Add. ClearAllCommand hides the graph, disables Show and blanks the picture.
TEST_F(GraphPageTest, ShowIsEnabledOnlyWithAGraphAndUndoOnlyWhileShown) {
    EXPECT_EQ(Button(TGraphPage::kShowTag).text(), "Show");
    EXPECT_EQ(Button(TGraphPage::kShowTag).toolTip(), "Show graph");
    EXPECT_FALSE(Button(TGraphPage::kShowTag).isEnabled());
    EXPECT_FALSE(Button(TGraphPage::kUndoTag).isEnabled());

    Draw("t^2", {"-2", "2", "0", "4"});
    Draw("t");
    EXPECT_TRUE(Button(TGraphPage::kUndoTag).isEnabled());
    Button(TGraphPage::kShowTag).click();
    EXPECT_FALSE(Page().Panel()->isVisible());
    EXPECT_EQ(Button(TGraphPage::kShowTag).text(), "Show");
    EXPECT_TRUE(Button(TGraphPage::kShowTag).isEnabled());
    EXPECT_FALSE(Button(TGraphPage::kUndoTag).isEnabled());
    Button(TGraphPage::kShowTag).click();
    EXPECT_TRUE(Page().Panel()->isVisible());
    EXPECT_TRUE(Button(TGraphPage::kUndoTag).isEnabled());

    // Only the Advanced layout shows the graph inside the window.
    panel->SetLayout(Layout::Basic);
    EXPECT_FALSE(Page().Model().Shown());
    panel->SetLayout(Layout::Advanced);
    EXPECT_TRUE(Button(TGraphPage::kShowTag).isEnabled());

    panel->ClearAllCommand();
    EXPECT_FALSE(Page().Panel()->isVisible());
    EXPECT_FALSE(Button(TGraphPage::kShowTag).isEnabled());
    EXPECT_TRUE(Blank(Picture()));
}

// Searches each submenu of the main popup for the options item; it must exist and be enabled.
TEST_F(GraphPageTest, SwitchingGraphsInWindowOnAndOffClearsThePictureBothTimes) {
    QAction* options = nullptr;
    for (QAction* action : panel->MainPopup()->actions()) {
        if (QMenu* menu = action->menu()) {
            if (QAction* item = Item(*menu, "&Graph options...")) options = item;
        }
    }
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isEnabled());

    Draw("t", {"0", "1", "0", "1"});
    ASSERT_FALSE(Blank(Picture()));
    OptionsInWindow(true);
    // Turning "Graphs in Window" on discards the current graph: the plot becomes invalid, Show is
    // disabled, and the picture is blank.
    options->trigger();
    EXPECT_FALSE(Page().Model().Shown());
    EXPECT_FALSE(Page().Panel()->isVisible());
    EXPECT_FALSE(Page().Plot().IsValid());
    EXPECT_FALSE(Button(TGraphPage::kShowTag).isEnabled());
    EXPECT_TRUE(Blank(Picture()));
    EXPECT_TRUE(panel->Work().graph.options.graphsInWindow);

    // A graph now goes to the graph window.
    Draw("t", {"0", "1", "0", "1"});
    EXPECT_TRUE(Page().Window().isVisible());
    EXPECT_FALSE(Page().Panel()->isVisible());
    EXPECT_FALSE(Page().ShownInside());
    // In the graph window the picture takes the window's size in device-independent pixels.
    EXPECT_EQ(Page().PictureImage().deviceIndependentSize().toSize(), Page().Window().size());
    ASSERT_FALSE(Blank(Picture()));

    OptionsInWindow(false);
    // Turning the option off again hides the graph window and discards its graph the same way.
    options->trigger();
    EXPECT_FALSE(Page().Window().isVisible());
    EXPECT_FALSE(Page().Plot().IsValid());
    EXPECT_TRUE(Blank(Picture()));

    // Confirming the dialog without a change keeps the graph.
    Draw("t", {"0", "1", "0", "1"});
    // OptionsInWindow is still false, so this confirmation changes nothing, and the inside graph
    // survives.
    options->trigger();
    EXPECT_TRUE(Page().Plot().IsValid());
    EXPECT_TRUE(Page().ShownInside());
}

// Over 0..10 one pixel spans between 0.01 and 0.1 in x, so stored x values land on hundredths. The
// click is a third of the way into the plot rectangle. Its value, from PixelToValue, is what the
// stored pair is checked against.
TEST_F(GraphPageTest, AClickStoresCoordinatesRoundedToThePixelResolution) {
    Draw("t", {"0", "10", "-1", "1"});
    ASSERT_TRUE(Page().ShownInside());
    const TC_Plot& plot = Page().Plot();
    // Tens to hundreds of pixels over 0..10: hundredths of x per pixel.
    ASSERT_GE(plot.XPerPixel(), 0.01L);
    ASSERT_LT(plot.XPerPixel(), 0.1L);

    const PixelRect inside = plot.PlotRect();
    const QPoint pixel(inside.left + inside.Width() / 3, inside.top + inside.Height() / 3);
    const ValueHit hit = plot.PixelToValue(pixel.x(), pixel.y());
    // The popup opens on the release of the button.
    QTest::mouseRelease(Page().InsideView(), Qt::LeftButton, {}, pixel);
    QMenu* popup = OpenMenu();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 3);
    EXPECT_EQ(popup->actions()[0]->text(), "&Store X and Y");
    EXPECT_TRUE(popup->actions()[1]->text().startsWith("Store &X = "));
    EXPECT_TRUE(popup->actions()[2]->text().startsWith("Store &Y = "));
    Choose(*popup, popup->actions()[0]->text());

    const Real x = panel->Work().vars.Get(kVarX);
    const Real y = panel->Work().vars.Get(kVarY);
    EXPECT_EQ(x, std::round(x * 100) / 100) << "x on a hundredth";
    // x may differ from the exact value by half a hundredth from rounding. y may differ by at most
    // one pixel's worth of y.
    EXPECT_LE(std::fabs(x - hit.x), 0.005L);
    EXPECT_LE(std::fabs(y - hit.y), plot.YPerPixel());
    // The last stored value is the result shown.
    EXPECT_TRUE(Result().startsWith("Y")) << Result().toStdString();

    // Outside the plot rectangle nothing opens.
    QTest::mouseRelease(Page().InsideView(), Qt::LeftButton, {}, QPoint(1, 1));
    // The 200 ms wait gives any popup time to appear before the test concludes that none opened.
    EXPECT_EQ(OpenMenu(200), nullptr);
}

// A graph shown inside covers the result panel, which is disabled until the graph is hidden. F12
// puts the picture on the clipboard, where it is compared after conversion to RGB32.
TEST_F(GraphPageTest, KeysHideTheGraphCopyItAndSelectOnlyGraphButtonsWhileItCovers) {
    Draw("t", {"0", "1", "0", "1"});
    ASSERT_TRUE(Page().ShownInside());
    EXPECT_FALSE(panel->ResultPanel()->isEnabled()) << "covered by the graph";

    Key(Qt::Key_F12);
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              Page().PictureImage());

    // Alt+Right walks the graph buttons only; Undo is disabled here.
    panel->Model().SetSelectedButton(0);
    std::vector<int> walked;
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_Right, Qt::AltModifier);
        walked.push_back(panel->Model().SelectedButton());
    }
    EXPECT_EQ(walked, (std::vector<int>{21, 22, 23, 0}));

    // Shift+Escape hides the inside graph, which enables the result panel again.
    Key(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(Page().Model().Shown());
    EXPECT_TRUE(panel->ResultPanel()->isEnabled());
}

// On the Statistics page, the walk covers the enabled buttons tagged 8 to 16 and 21 to 24, in tag
// order, and then 0. At least four such stops are required.
TEST_F(GraphPageTest, OperationButtonsOfTheShownPageAndTheGraphButtonsAreWalked) {
    panel->OperationsBook()->setCurrentIndex(1);  // "2 Statistics"
    std::vector<int> expected;
    for (int tag = 8; tag <= 24; ++tag) {
        if (tag <= 16 || tag >= 21) {
            if (panel->OperationButton(tag)->isEnabled()) expected.push_back(tag);
        }
    }
    expected.push_back(0);
    ASSERT_GE(expected.size(), 4u);
    panel->SelectOperationButton(0);
    std::vector<int> walked;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Key(Qt::Key_Right, Qt::AltModifier);
        walked.push_back(panel->Model().SelectedButton());
        // At each step, among buttons 1 to 24, only the selected one is underlined.
        if (const int tag = walked.back(); tag != 0) {
            for (int other = 1; other <= 24; ++other)
                EXPECT_EQ(panel->OperationButton(other)->font().underline(), other == tag) << other;
        }
    }
    EXPECT_EQ(walked, expected);

    // Leaving the page deselects its button, not a graph button.
    panel->SelectOperationButton(expected.front());
    panel->OperationsBook()->setCurrentIndex(0);
    EXPECT_EQ(panel->Model().SelectedButton(), 0);
    panel->SelectOperationButton(21);
    panel->OperationsBook()->setCurrentIndex(2);
    EXPECT_EQ(panel->Model().SelectedButton(), 21);
}

// The graph window opens at GraphWindowSize of its screen. It has no quit-on-close, so closing it
// does not end the program. It passes keys it does not handle, such as Down, to the calculator.
// Escape hides it and leaves Show enabled.
TEST_F(GraphPageTest, TheGraphWindowClosesWithEscapeAndOpensAtItsSize) {
    OptionsInWindow(true);
    Page().EditGraphOptions();
    Draw("t", {"0", "1", "0", "1"});
    TPicWin& window = Page().Window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Graph Window");
    EXPECT_FALSE(window.testAttribute(Qt::WA_QuitOnClose)) << "the calculator ends the program";
    const QSize screen = window.screen()->size();
    const WindowSize expected = GraphWindowSize(screen.width(), screen.height());
    EXPECT_EQ(Page().PictureImage().deviceIndependentSize().toSize(),
              QSize(expected.width, expected.height));

    // Other keys are the calculator's: Down shows the next line.
    QTest::keyClick(&window, Qt::Key_Down);
    EXPECT_EQ(panel->Model().CurrentLine(), 2);

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(Page().Model().Shown());
    EXPECT_EQ(Button(TGraphPage::kShowTag).text(), "Show");
    EXPECT_TRUE(Button(TGraphPage::kShowTag).isEnabled());
}

// Each test gets its own temporary folder. The picture g.bmp lives beside the status file g.qnc.
class GraphStatusTest : public GraphPageTest {
  protected:
    std::string StatusPath() { return QDir(folder_.path()).filePath("g.qnc").toStdString(); }
    QString PicturePath() { return folder_.filePath("g.bmp"); }
    QTemporaryDir folder_;
};

// Saving with a graph writes the bitmap. Loading hides the graph but keeps the picture and its
// scales, so Show brings it back with XMax 1. A bitmap one pixel wider is refused with "Error
// reading .BMP file", and the graph is dropped. Saving again without a graph deletes the bitmap.
TEST_F(GraphStatusTest, ThePictureComesBackWithTheStatusOrIsRefusedAtAnotherSize) {
    Draw("t^2", {"-1", "1", "0", "1"});
    const QImage drawn = Picture();
    ASSERT_TRUE(panel->SaveStatusFile(StatusPath()));
    ASSERT_TRUE(QFile::exists(PicturePath()));

    // Loading hides the shown graph; the picture and its scales return.
    ASSERT_TRUE(panel->LoadStatusFile(StatusPath()));
    EXPECT_EQ(guard->errors, QStringList{});
    EXPECT_FALSE(Page().Model().Shown());
    EXPECT_TRUE(Button(TGraphPage::kShowTag).isEnabled());
    EXPECT_EQ(Picture(), drawn);
    Button(TGraphPage::kShowTag).click();
    EXPECT_EQ(Button(TGraphPage::kDrawTag).text(), "Add");
    EXPECT_EQ(Page().Plot().XMax(), 1);

    // At start-up the file is read before the window is first shown.
    {
        // A second window that was never shown still restores the picture from the same files.
        TCalPanel starting(*windows);
        WindowSettings settings = panel->Settings();
        starting.ApplySettings(settings);
        EXPECT_TRUE(starting.LoadStatusFile(StatusPath())) << guard->errors.join(";").toStdString();
        EXPECT_EQ(starting.GraphPage()->PictureImage(), drawn);
    }

    QImage other(drawn.width() + 1, drawn.height(), QImage::Format_RGB32);
    other.fill(Qt::red);
    ASSERT_TRUE(other.save(PicturePath(), "BMP"));
    EXPECT_FALSE(panel->LoadStatusFile(StatusPath()));
    EXPECT_EQ(guard->errors.value(0), "Error reading .BMP file");
    EXPECT_FALSE(Page().Plot().IsValid());
    EXPECT_FALSE(Button(TGraphPage::kShowTag).isEnabled());
    EXPECT_TRUE(Blank(Picture()));

    // Without a graph the picture beside the status goes away.
    ASSERT_TRUE(panel->SaveStatusFile(StatusPath()));
    EXPECT_FALSE(QFile::exists(PicturePath()));
}

// A bitmap with twice the pixels each way is accepted and scaled back to the drawn size. The
// centre pixel must match the original.
TEST_F(GraphStatusTest, ABitmapWrittenAtTwiceTheRatioComesBackScaled) {
    Draw("t^2", {"-1", "1", "0", "1"});
    const QImage drawn = Picture();
    ASSERT_TRUE(panel->SaveStatusFile(StatusPath()));
    // As a screen at 200 % writes it: twice the pixels each way.
    const QImage sharp = drawn.scaled(drawn.size() * 2);
    ASSERT_TRUE(sharp.save(PicturePath(), "BMP"));
    EXPECT_TRUE(panel->LoadStatusFile(StatusPath())) << guard->errors.join(";").toStdString();
    EXPECT_TRUE(Page().Plot().IsValid());
    EXPECT_EQ(Picture().size(), drawn.size());
    EXPECT_EQ(Picture().pixel(drawn.width() / 2, drawn.height() / 2),
              drawn.pixel(drawn.width() / 2, drawn.height() / 2));
}

// The file chooser is replaced by one that records each request and returns the name in `answer`
// inside a temporary folder. A name without an extension gets ".png". A ".svg" name writes vector
// XML. Each save menu, inside and in the graph window, uses the same chooser.
TEST_F(GraphPageTest, SavePictureWritesPngOrSvgByTheNameAndAsksBeforeReplacing) {
    QTemporaryDir folder;
    QString answer;
    std::vector<FileRequest> requests;
    panel->SetFileChooser([&](const FileRequest& request) -> std::optional<QString> {
        requests.push_back(request);
        return folder.filePath(answer);
    });
    Draw("sin(t)", {"-3", "3", "-1", "1"});
    auto* inside = Page().InsideView()->findChild<QMenu*>(QStringLiteral("pGraph"));
    ASSERT_NE(inside, nullptr);
    QAction* saveInside = Item(*inside, QStringLiteral("Save picture..."));
    QAction* saveWindow = Item(*Page().Window().Popup(), QStringLiteral("Save picture..."));
    ASSERT_TRUE(saveInside != nullptr && saveWindow != nullptr);

    // A name without extension is a PNG file of the picture.
    answer = QStringLiteral("graph");
    saveInside->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_TRUE(requests[0].filter.contains(QStringLiteral("*.svg")));
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("graph.png")), "PNG"), Picture());

    answer = QStringLiteral("graph.svg");
    saveWindow->trigger();
    QFile svg(folder.filePath(answer));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray written = svg.readAll();
    EXPECT_TRUE(written.startsWith("<?xml"));
    EXPECT_TRUE(written.contains("<path"));
    svg.close();

    // An existing file is replaced only after Yes.
    guard->SetAnswer(QStringLiteral("Cancel"));
    answer = QStringLiteral("graph.png");
    QFile::remove(folder.filePath(answer));
    ASSERT_TRUE(QFile(folder.filePath(answer)).open(QIODevice::WriteOnly));
    saveInside->trigger();
    EXPECT_EQ(guard->questions.value(0), "This file already exists.");
    EXPECT_EQ(QFileInfo(folder.filePath(answer)).size(), 0);
    guard->SetAnswer(QStringLiteral("Yes"));
    saveInside->trigger();
    EXPECT_GT(QFileInfo(folder.filePath(answer)).size(), 0);

    // A failure is shown, not kept quiet.
    answer = QStringLiteral("missing/graph.png");
    saveInside->trigger();
    EXPECT_EQ(guard->errors.size(), 1);
}

TEST_F(GraphPageTest, TheOtherPagesDrawThroughTheGraphPage) {
    // The solution of dv1/dt = v1 drawn from the numerical page.
    Line().SetEngineText("v1");
    panel->SyncLineIn();
    panel->Work().vars.Set(tk::kV1, 1);
    panel->Work().sets.ode = LineSet{1} << 1;
    panel->Work().sets.odeDrawn = LineSet{1} << 1;
    panel->Work().sets.odeArguments[0] = static_cast<std::uint8_t>(tk::kV1);
    Limits({"0", "1", "1e-10"});
    Limits({});  // the graph range as Find proposes it
    panel->NumPage()->Button(7)->click();
    EXPECT_EQ(guard->errors, QStringList{});
    EXPECT_TRUE(Page().ShownInside());
    EXPECT_TRUE(Page().Plot().IsValid());
    EXPECT_EQ(Page().Plot().Range().Value(2), 1);
    const QImage solution = Picture();

    // The points of the data buffer over the graph (No: keep the canvas).
    panel->Work().data.SetMode(BufMode::XY, true);
    for (const auto& [x, y] : {std::pair{0.2L, 1.5L}, {0.5L, 2.0L}, {0.8L, 2.2L}})
        panel->Work().data.Append(x, y);
    guard->SetAnswer("No");
    QPushButton* regr = panel->StatPage()->Button(kTagHistog);
    regr->click();
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Choose(*menu, "&Points Only");
    EXPECT_EQ(guard->questions.value(0), "Clear the canvas before drawing?");
    EXPECT_NE(Picture(), solution);
    EXPECT_TRUE(Button(TGraphPage::kUndoTag).isEnabled());
}

// Pictures of the window with a graph, of the graph window and of the
// options dialog; only when QC_SCREENSHOT_DIR names a folder for them. At
// a QT_SCALE_FACTOR other than 1 their names end in "-x" and the factor.
TEST_F(GraphPageTest, Pictures) {
    // The test is skipped unless QC_SCREENSHOT_DIR is set. At QT_SCALE_FACTOR 1.5 the files are
    // named, for example, "graph-inside-x1.5.png".
    const QString folder = qEnvironmentVariable("QC_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "QC_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
    const QString suffix = scale == "1" ? QString() : QStringLiteral("-x") + scale;
    const auto file = [&](const char* name) {
        return QDir(folder).filePath(QLatin1String(name) + suffix + QStringLiteral(".png"));
    };
    Draw("sin(t)", {"-10", "10", "-1.5", "1.5"});
    Draw("cos(t)/2");
    // The wait lets the result flash end before the window is grabbed.
    QTest::qWait(700);
    EXPECT_TRUE(panel->grab().save(file("graph-inside")));
    OptionsInWindow(true);
    Page().EditGraphOptions();
    Draw("t^3-t", {"-2", "2", "-6", "6"});
    Draw("3*sin(4t)");
    EXPECT_TRUE(Page().Window().grab().save(file("graph-window")));
    // The options dialog is shown without being run, only so that it can be grabbed, then hidden
    // again.
    Page().OptionsDialog().show();
    EXPECT_TRUE(Page().OptionsDialog().grab().save(file("graph-options")));
    Page().OptionsDialog().hide();
}

}  // namespace
}  // namespace qc::test
