// Files that belong together and are replaced as one: a status file with
// the points and the picture beside it. Whatever interrupts a save (a kill,
// a full disk, a second process saving the same set), whoever opens the set
// next finds the previous set or the new one whole, never a mix.
//
// A save first writes every new member in full to a temporary file of its
// own (see StagedFile). Then a journal beside the main file names each
// rename and removal, the members are put in place, the main file last, and
// the journal is removed. Opening the set, to read or to save it, first
// completes a journal an interrupted save left behind and removes that
// save's unfinished temporary files. Processes take turns on a set through
// a lock on its folder, held while a save or a read of the set lasts.
//
//   const FileSet set("s.qnc", {"s.xy", "s.x", "s.bmp"});
//   set.Replace({{"s.xy", points}, {"s.x", std::nullopt}, {"s.qnc", status}});
//
//   const FileSet::Hold hold = set.Open();   // read the members while it lives
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numeric/D_File.h"

namespace qc {

class FileSet {
  public:
    // A new version of one member; no contents: the member is deleted.
    struct Change {
        std::string path;
        std::optional<std::string> contents;
    };

    // The set's lock, kept for the life of the object. Within one process
    // holds nest: the lock goes when the outermost ends.
    class Hold {
      public:
        ~Hold();
        Hold(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        Hold& operator=(Hold&&) = delete;

      private:
        friend class FileSet;
        Hold() = default;
        Hold(std::uint64_t device, std::uint64_t inode)
            : device_(device), inode_(inode), held_(true) {}

        // The folder locked; nothing when it could not be opened to lock it
        // (the set is then used without a lock).
        std::uint64_t device_ = 0;
        std::uint64_t inode_ = 0;
        bool held_ = false;
    };

    // main: the file placed last, which readers open first; others: every
    // other name the set may hold, all in main's folder.
    FileSet(std::string main, std::vector<std::string> others);

    // Locks the set and completes an interrupted save (see above). Raises
    // "Error reading" main when the lock is not free within a few seconds,
    // and the member's "Error writing" when an interrupted save cannot be
    // completed.
    Hold Open() const;

    // Writes the changes as a whole (every path must be a member): nothing
    // changes until every new member and the journal are written. Raises the
    // failing member's "Error writing" message; the previous set then stays
    // as it was. Should a member fail to be renamed into place after that,
    // the journal stays and the next opening completes the new set. The
    // fault hook reaches every file written, the journal included, and each
    // of those renames.
    void Replace(const std::vector<Change>& changes, const WriteFault& fault = {}) const;

    // The journal's path beside main.
    std::string JournalPath() const;

  private:
    Hold Lock(const std::string& failure) const;
    bool IsMember(const std::string& name) const;
    std::string PathOf(const std::string& name) const;
    void CompleteJournal(const WriteFault& fault = {}) const;
    void RemoveUnfinished() const;

    std::string main_;
    std::vector<std::string> names_;  // of every member, without folder
};

}  // namespace qc
