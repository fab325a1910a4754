/*
 * Tests for saving linear-algebra objects to a file with a LinAlg section and loading them back:
 * three vectors u, v, w and three matrices a, b, c of a common size. The fixture gives each test
 * its own temporary folder, cleared in SetUp and removed in TearDown. Sample fills a few elements
 * with a long double third, values of extreme exponent and a NaN. ExpectSameBits compares elements
 * through RealToHex, so even NaN must match bit for bit. Later tests cover missing and damaged
 * entries, load errors, a failing save and the status file's format.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mathlib/D_LinAlg.h"
#include "numeric/D_Error.h"
#include "tools/Qc_LinFile.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

class LinFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Naming the folder after the test keeps different tests apart, and remove_all first drops
        // leftovers from an earlier run.
        folder_ = fs::temp_directory_path() /
                  ("qc_linfile_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    void WriteText(const std::string& name, const std::string& text) const {
        // Binary mode writes the texts' \r\n line ends exactly as given.
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    std::string ReadText(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Objects of size n with distinct values in some elements, zeros in others.
    static LinAlgObjects Sample(int n) {
        LinAlgObjects objects;
        objects.SetSize(n);
        objects.GetVector(LinAlgObjects::kU)(1) = 1.0L / 3;
        objects.GetVector(LinAlgObjects::kW)(n) = -2.5e-4000L;
        objects.GetMatrix(LinAlgObjects::kA)(1, n) = 7;
        objects.GetMatrix(LinAlgObjects::kC)(n, 1) = -1e300L;
        objects.GetMatrix(LinAlgObjects::kB)(2, 2) = std::nanl("");
        return objects;
    }

    static void ExpectSameBits(const LinAlgObjects& x, const LinAlgObjects& y) {
        ASSERT_EQ(x.Size(), y.Size());
        const auto same = [](std::span<const Real> p, std::span<const Real> q) {
            ASSERT_EQ(p.size(), q.size());
            for (std::size_t i = 0; i < p.size(); ++i)
                EXPECT_EQ(RealToHex(p[i]), RealToHex(q[i])) << "element " << i + 1;
        };
        // VectorName and MatrixName map k from 0 to 2 onto the three objects of each kind.
        for (int k = 0; k < 3; ++k) {
            same(x.GetVector(LinAlgObjects::VectorName(k)).Elements(),
                 y.GetVector(LinAlgObjects::VectorName(k)).Elements());
            same(x.GetMatrix(LinAlgObjects::MatrixName(k)).Elements(),
                 y.GetMatrix(LinAlgObjects::MatrixName(k)).Elements());
        }
    }

    fs::path folder_;
};

TEST_F(LinFile, SaveAndLoadRoundTripWithoutZeros) {
    const LinAlgObjects saved = Sample(4);
    SaveLinAlgFile(PathOf("m.qli"), saved);

    const std::string text = ReadText("m.qli");
    EXPECT_NE(text.find("[LinAlg]"), std::string::npos);
    EXPECT_NE(text.find("N=4"), std::string::npos);
    EXPECT_NE(text.find("u001="), std::string::npos);
    // Keys number elements from 1 in row-major order, so in a 4 by 4 matrix a(1, 4) is element 4
    // and c(4, 1) is element (4 - 1) * 4 + 1 = 13.
    EXPECT_NE(text.find("a004="), std::string::npos);  // a(1, 4), row by row
    EXPECT_NE(text.find("c013="), std::string::npos);  // c(4, 1)
    EXPECT_EQ(text.find("u002="), std::string::npos);  // zeros are not written
    EXPECT_EQ(text.find("v001="), std::string::npos);

    // Loading into a tool of size 3 takes the file's size.
    LinAlgObjects loaded;
    // v is all zeros in the file, so this stray value must be reset even though no v key is
    // written.
    loaded.GetVector(LinAlgObjects::kV)(2) = 9;
    LoadLinAlgFile(PathOf("m.qli"), loaded);
    ExpectSameBits(loaded, saved);
}

TEST_F(LinFile, MissingElementsReadAsZeroAndSizeDefaultsToThree) {
    // Only v(2) is present, so every other element of every object must load as zero.
    WriteText("few.qli", "[LinAlg]\r\nN=2\r\nv002=0000000000000080FF3F\r\n");
    LinAlgObjects loaded;
    LoadLinAlgFile(PathOf("few.qli"), loaded);
    EXPECT_EQ(loaded.Size(), 2);
    EXPECT_EQ(loaded.GetVector(LinAlgObjects::kV), Vector::FromArray(std::vector<Real>{0, 1}));
    EXPECT_EQ(loaded.GetMatrix(LinAlgObjects::kA), Matrix(2));

    // Damaged values read as far as they make sense; no "N" means size 3.
    WriteText("damaged.qli", "[LinAlg]\r\nu001=zz00000000000080FF3F\r\nu002=12AB\r\ngarbage\r\n");
    LoadLinAlgFile(PathOf("damaged.qli"), loaded);
    EXPECT_EQ(loaded.Size(), 3);
    EXPECT_EQ(loaded.GetVector(LinAlgObjects::kU), Vector::FromArray(std::vector<Real>{1, 0, 0}));
}

TEST_F(LinFile, LoadErrorsKeepTheObjects) {
    const struct {
        const char* name;
        const char* text;  // nullptr: no such file
        const char* message;
    } cases[] = {
        {"absent.qli", nullptr, "File does not exist"},
        {"big.qli", "[LinAlg]\r\nN=17\r\nu001=0000000000000080FF3F\r\n",
         "Illegal size of matrices and vectors"},
        {"small.qli", "[LinAlg]\r\nN=1\r\n", "Illegal size of matrices and vectors"},
    };
    for (const auto& c : cases) {
        // With no text no file is written, so the absent case hands the loader a path that does
        // not exist. N values of 17 and 1 are both refused.
        if (c.text != nullptr) WriteText(c.name, c.text);
        LinAlgObjects objects = Sample(5);
        try {
            LoadLinAlgFile(PathOf(c.name), objects);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
        // After each failure the objects must still match a fresh Sample(5) bit for bit.
        ExpectSameBits(objects, Sample(5));
    }
}

TEST_F(LinFile, FailedSaveKeepsThePreviousFile) {
    SaveLinAlgFile(PathOf("keep.qli"), Sample(3));
    const std::string before = ReadText("keep.qli");
    // The callback returns true at kWrite, which makes that step fail, so the save throws partway
    // through.
    EXPECT_THROW(SaveLinAlgFile(
                     PathOf("keep.qli"), Sample(6),
                     [](WriteStep step, const std::string&) { return step == WriteStep::kWrite; }),
                 Error);
    EXPECT_EQ(ReadText("keep.qli"), before);
    // Only the original file remains, so the failed save left no other file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(LinFile, StatusSectionFollowsTheFilesMode) {
    // In the status file's undefined mode zeros are written and undefined
    // elements are not, and both read back.
    LinAlgObjects saved = Sample(3);
    saved.GetVector(LinAlgObjects::kV)(3) = UndefinedMarker();
    IniFile status;
    status.WriteInteger(kLinAlgSection, "Format", 2);
    WriteLinAlgObjects(status, saved);
    // v(1) is zero and is still written, while v(3) holds the undefined marker and is left out.
    EXPECT_TRUE(status.KeyExists(kLinAlgSection, "v001"));
    EXPECT_FALSE(status.KeyExists(kLinAlgSection, "v003"));

    LinAlgObjects loaded;
    ReadLinAlgObjects(IniFile::FromText(status.ToText()), loaded);
    ExpectSameBits(loaded, saved);
}

}  // namespace
}  // namespace qc
