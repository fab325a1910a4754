// The file dialogs of the windows: what a dialog asks for, running it, and
// the local form of the name it gives.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace qc {

// What a file dialog asks the user for.
struct FileRequest {
    bool save = false;      // a save dialog, else an open dialog
    QString title;          // "Load Quanticore Status"
    QString folder;         // where the dialog starts
    QString fileName;       // the name offered: "*.qnc"
    QString filter;         // "Quanticore Status Files|*.qnc", or several pairs
    QString defaultSuffix;  // added to a name typed without extension
};
// Asks for a file; nothing when the user cancels.
using FileChooser = std::function<std::optional<QString>(const FileRequest&)>;

// Runs the toolkit's dialog. It neither requires the file to exist nor asks
// before one is replaced: the commands report a missing file and ask their
// own overwrite question.
std::optional<QString> RunFileDialog(QWidget* parent, const FileRequest& request);

// The name as the file system spells it.
std::string LocalPath(const QString& path);

}  // namespace qc
