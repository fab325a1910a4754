/*
 * Loads the font files of a folder into this process and points each face name in the program's
 * font plan at the family that serves it, using the toolkit's substitution table. The folder
 * overload gathers the toolkit's known families plus those of every file it could load, then hands
 * them to the list overload. The list overload asks PlanProgramFonts for the plan and applies it.
 */
#include "ui/qc_fonts_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

#include "ui/Qc_fonts.h"

namespace qc {

QString ProgramFontFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fon"));
}

bool InstallProgramFonts(const QString& folder) {
    QStringList families = QFontDatabase::families();
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        // Files the toolkit cannot read are skipped; the plan then finds the
        // face missing or served by a stand-in.
        const int id = QFontDatabase::addApplicationFont(dir.filePath(name));
        if (id >= 0) families += QFontDatabase::applicationFontFamilies(id);
    }
    return InstallProgramFonts(families);
}

bool InstallProgramFonts(const QStringList& installedFamilies) {
    std::vector<std::string> installed;
    installed.reserve(static_cast<std::size_t>(installedFamilies.size()));
    for (const QString& family : installedFamilies)
        installed.push_back(family.toStdString());
    const FontPlan plan = PlanProgramFonts(installed);
    for (const FaceChoice& choice : plan.faces) {
        const QString face = QString::fromStdString(choice.face);
        // Old mappings are cleared first, so a repeated call never keeps a stale substitution. A
        // face served under its own name is left with none.
        QFont::removeSubstitutions(face);
        if (!choice.family.empty() && choice.family != choice.face)
            QFont::insertSubstitution(face, QString::fromStdString(choice.family));
    }
    return plan.complete;
}

}  // namespace qc
