/*
 * Runs a QFileDialog for a FileRequest, turning its pipe-separated filter into the dialog's name
 * filters. When there are several filters, choosing one switches the default suffix to that
 * filter's extension. It returns the first selected path, or nothing on cancel.
 */
#include "ui/qc_filedialog_qt.h"

#include <QFile>
#include <QFileDialog>

namespace qc {
namespace {

// "Name|*.ext" as the toolkit's dialogs write it: "Name (*.ext)"; several
// pairs ("Name|*.a|Other|*.b") give a choice of filters.
QStringList DialogFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Fewer than two parts pass through unchanged; with an odd count the last part is dropped, so
    // "A|*.a|B" gives only "A (*.a)".
    if (parts.size() < 2) return {filter};
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')'));
    return filters;
}

// "png" of "Name (*.png)": a name typed without extension takes that of
// the filter chosen.
QString SuffixOf(const QString& dialogFilter) {
    const qsizetype dot = dialogFilter.lastIndexOf(QStringLiteral("*."));
    if (dot < 0) return {};
    QString suffix = dialogFilter.mid(dot + 2);
    suffix.chop(suffix.endsWith(QLatin1Char(')')) ? 1 : 0);
    // "All (*.*)" yields "*" and so no suffix; "Name (*.png)" yields "png".
    return suffix.contains(QLatin1Char('*')) ? QString() : suffix;
}

}  // namespace

std::optional<QString> RunFileDialog(QWidget* parent, const FileRequest& request) {
    QFileDialog dialog(parent, request.title, request.folder);
    const QStringList filters = DialogFilters(request.filter);
    if (!request.filter.isEmpty()) dialog.setNameFilters(filters);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    if (filters.size() > 1) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& chosen) {
                             const QString suffix = SuffixOf(chosen);
                             if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
                         });
    }
    // An accepted dialog with no selection also counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

std::string LocalPath(const QString& path) {
    // encodeName gives the name in the file system's local 8-bit encoding.
    return QFile::encodeName(path).toStdString();
}

}  // namespace qc
