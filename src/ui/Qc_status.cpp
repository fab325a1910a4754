#include "ui/Qc_status.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/qc_varsfile.h"
#include "tools/Qc_LinFile.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIntegralSection = "Integral";
constexpr const char* kZeroSection = "Zero";
constexpr const char* kSumSection = "Sum";
constexpr const char* kHistogramSection = "Histogram";
// The graph range of the differential equations. It has a section of its
// own: in "ODE" its "RangeOK" would overwrite the command record's.
constexpr const char* kOdeGraphSection = "ODEGraph";
constexpr const char* kDerivativeSection = "Derivative";
constexpr const char* kFunPlotSection = "FunPlot";
constexpr const char* kScattPlotSection = "ScattPlot";
constexpr const char* kRootsSection = RootModel::kSection;
constexpr const char* kHexerSection = HexCal::kSection;

// No picture file is anywhere near this size.
constexpr std::uintmax_t kMaxPictureBytes = 256u << 20;

void SaveLinAlg(IniFile& file, const Workspace& work) {
    SaveWindowPosition(file, kLinAlgSection, work.positions.linAlg, true);
    file.WriteInteger(kLinAlgSection, "Format", work.linAlgFormat);
    SaveWindowShown(file, kLinAlgSection, work.positions.linAlgShown);
    WriteLinAlgObjects(file, work.linalg);
}

void LoadLinAlgWindow(const IniFile& file, Workspace& work) {
    work.positions.linAlg = LoadWindowPosition(file, kLinAlgSection, work.positions.linAlg);
    work.linAlgFormat = file.ReadIntegerIn(kLinAlgSection, "Format", work.linAlgFormat, 0, 2);
    work.positions.linAlgShown = LoadWindowShown(file, kLinAlgSection);
}

// The points and the picture beside a status file must not replace it.
void RequireStatusName(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (extension == ".x" || extension == ".xy" || extension == ".bmp")
        throw Error(kIllegalStatusName);
}

// Something stands at the name: a file, a folder, a link even when broken.
bool NameTaken(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The status file; an empty one when there is none (the cleared state). A
// file that is there but cannot be read as text is a failure, not an empty
// state.
IniFile ReadStatusFile(const std::string& path) {
    if (!NameTaken(path)) return {};
    return IniFile::Read(path);
}

}  // namespace

// ---- The picture beside a status file -----------------------------------------

std::string PicturePath(const std::string& statusPath) {
    return fs::path(statusPath).replace_extension(".bmp").string();
}

void CarriedPicture::Load(const std::string& path, const GraphState&) {
    bytes_.reset();
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > kMaxPictureBytes) throw Error(kPictureError);
    std::ifstream in(fs::path(path), std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw Error(kPictureError);
    bytes_ = std::move(bytes);
}

// ---- Status files ------------------------------------------------------------------

FileSet StatusFiles(const std::string& path) {
    return FileSet(path, {PointFileBeside(path, BufMode::XY), PointFileBeside(path, BufMode::X),
                          PicturePath(path)});
}

bool StatusToLoad(const std::string& path) {
    return NameTaken(path) || NameTaken(StatusFiles(path).JournalPath());
}

void SaveStatus(Workspace& work, const std::string& path, StatusPicture* picture,
                const WriteFault& fault) {
    RequireStatusName(path);
    // The whole file is written anew, in the order the sections are read.
    IniFile file;
    file.SetMode(AbsentMode::kUndefined);

    SaveMainPanel(file, work.mainPanel, work.resultFormat, work.positions.main,
                  work.data.StatsValid());
    SaveCalculator(file, work.calc);
    SaveRangeSection(work.ranges.integral, file, kIntegralSection);
    SaveRangeSection(work.ranges.zero, file, kZeroSection);
    SaveRangeSection(work.ranges.sum, file, kSumSection);
    SaveRangeSection(work.ranges.histogram, file, kHistogramSection);
    SaveRangeSection(work.ranges.ode, file, kOdeSection);
    SaveOdeSets(file, work.sets);
    SaveRangeSection(work.ranges.odeGraph, file, kOdeGraphSection);
    SaveRangeSection(work.ranges.derivative, file, kDerivativeSection);
    SaveGraph(file, work.graph, work.sets.plot);
    SaveLinAlg(file, work);
    SaveRangeSection(work.ranges.funPlot, file, kFunPlotSection);
    SaveRangeSection(work.ranges.scattPlot, file, kScattPlotSection);
    SaveNonLinearSet(file, work.sets);
    SaveWindowPosition(file, kRootsSection, work.positions.roots, true);
    SaveWindowShown(file, kRootsSection, work.positions.rootsShown);
    work.roots.Save(file);  // in zero mode, restored afterwards
    SaveWindowPosition(file, kHexerSection, work.positions.hexer, true);
    SaveWindowShown(file, kHexerSection, work.positions.hexerShown);
    work.hexer.Engine().Save(file);
    SaveDataEditor(file, work.dataEditor, work.positions.dataEditor);

    std::vector<FileSet::Change> changes = work.data.FilesBesideStatus(path);
    // Without a picture of its own the program leaves the one beside the
    // file as it is.
    if (!work.graph.range.valid) {
        changes.push_back({PicturePath(path), std::nullopt});
    } else if (picture != nullptr) {
        try {
            changes.push_back({PicturePath(path), picture->FileContents()});
        } catch (const Error&) {
            throw Error(WritingFailure(PicturePath(path)));
        }
    }
    changes.push_back({path, file.ToText()});
    StatusFiles(path).Replace(changes, fault);
}

std::vector<std::string> LoadStatus(Workspace& work, const std::string& path,
                                    StatusPicture* picture, const Poll& poll) {
    // Nobody changes the set while it is read; a save that was interrupted
    // is completed first.
    const FileSet::Hold hold = StatusFiles(path).Open();
    IniFile file = ReadStatusFile(path);
    file.SetMode(AbsentMode::kUndefined);
    ClearAll(work, picture);

    LoadMainPanel(file, work.mainPanel, work.resultFormat, work.positions.main);
    const std::vector<std::string> functionProblems = LoadCalculator(file, work.calc);
    LoadDataEditor(file, work.dataEditor, work.positions.dataEditor);
    LoadLinAlgWindow(file, work);
    LoadCheckedRange(work.ranges.integral, file, kIntegralSection);
    LoadCheckedRange(work.ranges.zero, file, kZeroSection);
    LoadCheckedRange(work.ranges.sum, file, kSumSection);
    LoadCheckedRange(work.ranges.histogram, file, kHistogramSection);
    LoadCheckedRange(work.ranges.ode, file, kOdeSection);
    LoadOdeSets(file, work.sets);
    LoadCheckedRange(work.ranges.odeGraph, file, kOdeGraphSection);
    LoadCheckedRange(work.ranges.derivative, file, kDerivativeSection);
    std::uint32_t plotLines = 0;
    LoadGraph(file, work.graph, plotLines);
    work.sets.plot = ValidLineSet(plotLines, 24);
    LoadCheckedRange(work.ranges.funPlot, file, kFunPlotSection);
    LoadCheckedRange(work.ranges.scattPlot, file, kScattPlotSection);
    LoadNonLinearSet(file, work.sets);
    work.positions.roots = LoadWindowPosition(file, kRootsSection, work.positions.roots);
    work.positions.rootsShown = LoadWindowShown(file, kRootsSection);
    work.roots.Load(file);
    work.positions.hexer = LoadWindowPosition(file, kHexerSection, work.positions.hexer);
    work.positions.hexerShown = LoadWindowShown(file, kHexerSection);
    work.hexer.Engine().Load(file);
    work.hexer.Refresh();

    // From here on a failure stops the reading.
    ReadLinAlgObjects(file, work.linalg);
    work.data.LoadFromFile(path, poll);

    if (work.graph.range.valid && picture != nullptr) {
        try {
            picture->Load(PicturePath(path), work.graph);
        } catch (const Error&) {
            work.graph.range.valid = false;
            picture->Clear();
            throw Error(kPictureError);
        }
    }
    return functionProblems;
}

void ClearAll(Workspace& work, StatusPicture* picture) {
    work.calc.Reset();
    work.data.Clear();
    work.graph.range.valid = false;
    if (picture != nullptr) picture->Clear();
    work.ranges.Invalidate();
    work.mainPanel.argOK = false;
    work.mainPanel.button = 0;
    work.sets = ExpressionSets{};
    work.linalg.Reset();
}

}  // namespace qc
