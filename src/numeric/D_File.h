// Safe replacement of files: every file the programs write goes through here,
// so a failed or interrupted save never destroys, empties or mixes up the
// previous file.
//
// A new version is written to a temporary file of its own in the folder of
// the real file (symbolic links are followed on purpose, so a linked file is
// updated where it lies), created exclusively and never through a link, with
// the permission bits of the file it replaces. Every write, the sync and the
// close are checked; only then is it renamed over the real file.
//
//   WriteFileReplacing("data/quorix.qnc", text);   // raises "Error writing ..."
//
//   StagedFile points("s.xy", pointText);          // several files at once:
//   StagedFile status("s.qnc", statusText);        // all written first,
//   points.Place();                                // then put in place
//   status.Place();
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace qc {

// The steps of writing a new version of a file, in order.
enum class WriteStep { kOpen, kWrite, kFlush, kClose, kReplace };

// Consulted before each step with the temporary file's path; returning true
// makes the step fail as the system would (kWrite after half the data, as on
// a full disk). At kOpen the name is not taken yet: a test may take it first
// to prove that an existing name is never opened.
using WriteFault = std::function<bool(WriteStep step, const std::string& temporary)>;

// The message of every failure to write path.
std::string WritingFailure(const std::string& path);

// The file a path stands for: symbolic links followed, however many, to the
// name they end at (which need not exist). Raises Error (writing path) on a
// loop of links.
std::string RealFile(const std::string& path);

// What a link in the target's place stands for.
enum class AtLink {
    kFollow,   // the file it leads to is replaced
    kReplace,  // the link itself is replaced (the program's own files)
};

// A complete new version of a file, written to a temporary file beside the
// real file but not yet in place. Destroying it unplaced removes the
// temporary file.
class StagedFile {
  public:
    // Writes content as the next version of target. Raises the target's
    // "Error writing" message on any failure, leaving nothing behind; a
    // target that exists and is no regular file (a folder, a device) is
    // never replaced.
    StagedFile(std::string target, const std::string& content, WriteFault fault = {},
               AtLink atLink = AtLink::kFollow);
    ~StagedFile();
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::string& Target() const { return target_; }
    const std::string& Temporary() const { return temporary_; }

    // Renames the new version over the real file. On failure the previous
    // file stays as it was and the target's "Error writing" is raised.
    void Place();
    // Leaves the temporary file where it is for a later rename by name
    // (a journal of a set of files names it).
    void Release() { temporary_.clear(); }

  private:
    std::string target_;
    std::string real_;
    std::string temporary_;
    WriteFault fault_;
};

// Writes content to a temporary file beside path and renames it over path.
void WriteFileReplacing(const std::string& path, const std::string& content,
                        const WriteFault& fault = {});

// True when name (without folder) is one of the temporary names given to
// new versions of realFile.
bool IsTemporaryNameOf(const std::string& name, const std::string& realFile);

// Makes the renames and removals inside path's folder last across a crash of
// the system; failures are ignored (the files themselves are complete).
void SyncFolderOf(const std::string& path);

// The whole contents of a text file. Raises "Error reading " + path unless
// path is a regular file (not a folder, a device or a pipe, which is never
// waited on) that can be read, holds no NUL byte and has at most maxBytes.
std::string ReadTextFile(const std::string& path, std::size_t maxBytes);

}  // namespace qc
