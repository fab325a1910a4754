// The conversion dialog: category, "from" and "to" lists over a
// UnitConverter, which holds every rule; the dialog only shows its lists and
// hands the user's choices back to it.
#pragma once

#include <QDialog>
#include <string>

#include "refdata/MessageSink.h"
#include "refdata/Qc_uconv.h"

class QComboBox;
class QPushButton;

namespace qc {

class TErrBox;

// Shows each loader message in the error window at once.
class ErrorWindowSink : public MessageSink {
  public:
    explicit ErrorWindowSink(TErrBox& errors) : errors_(errors) {}
    void Show(const std::string& message) override;

  private:
    TErrBox& errors_;
};

class TConvPanel : public QDialog {
    Q_OBJECT
  public:
    // Reads the units file at unitsPath; what goes wrong while reading it is
    // shown in the error window.
    TConvPanel(const std::string& unitsPath, TErrBox& errors, QWidget* parent = nullptr);
    // Over a table already read.
    TConvPanel(UnitConverter converter, TErrBox& errors, QWidget* parent = nullptr);

    // Opens the dialog modally on value. OK converts value in place and
    // returns true; Cancel, or OK while a list selects nothing, returns
    // false and leaves value as it was.
    bool Convert(Real& value);

    const UnitConverter& Converter() const { return converter_; }
    QComboBox* CategoryList() const { return xCategory; }
    QComboBox* FromList() const { return xFrom; }
    QComboBox* ToList() const { return xTo; }

  signals:
    // F1: the help topic to open.
    void helpRequested(const QString& topic);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Build();
    void FillCategories();
    void FillUnits();
    void Confirm();
    bool ListOpen() const;

    TErrBox& errors_;
    UnitConverter converter_;
    Real value_ = 0;
    bool converted_ = false;
    bool filling_ = false;

    QComboBox* xCategory = nullptr;
    QComboBox* xFrom = nullptr;
    QComboBox* xTo = nullptr;
    QPushButton* xOK = nullptr;
    QPushButton* xCancel = nullptr;
};

}  // namespace qc
