// SPDX-License-Identifier: MIT
#pragma once
// The drive-letter file-system view.
//
// The core speaks paths of the form  c:\dir\name.ext : a drive letter, a colon, a backslash and
// names separated by backslashes. A FileSystem maps them onto the host. Every operation either
// completes or throws PlatformError (platform/errors.h); nothing fails silently.
//
// Rules every implementation keeps:
// - Drive letters and path components match host entries ignoring letter case (an exact match
//   wins); a component that does not exist keeps the letters it was given.
// - A plain file is a regular file (a symbolic link counts as what it points to); directories,
//   devices, FIFOs and sockets are not plain files. Nothing is hidden on a POSIX host.
// - A name holding a control character (U+0000..U+001F) or one of  " * : < > ? |  and the reserved
//   device names (con, prn, aux, nul, com1..com9, lpt1..lpt9, with or without an extension) cannot
//   be created or renamed to.
// - A rename never replaces an existing entry (ReplaceFile is the one deliberate exception); a file
//   that the program creates is created exclusively and never through a symbolic link.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_facts.h"

namespace platform {

// Sequential reading of one open file.
class OutputDirectory;  // platform/output_directory.h

class InputFile {
  public:
    virtual ~InputFile() = default;
    // Reads up to `size` bytes; returns 0 only at the end of the file. Throws on a read error.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// Sequential writing of one open file.
class OutputFile {
  public:
    virtual ~OutputFile() = default;
    // Writes all `size` bytes or throws (a full disk is ErrorNumber::DiskFull).
    virtual void Write(const char* data, std::size_t size) = 0;
    // Flushes to stable storage (fsync) and closes; throws if any of it failed. A file destroyed
    // without Finish() is closed without that guarantee.
    virtual void Finish() = 0;
    // Closes without waiting for stable storage; throws if a write or the close failed. The data
    // is on stable storage only once a later DirectorySync of its directory has succeeded. For
    // files whose loss in a crash costs the user nothing that cannot be made again; an output that
    // cannot do better syncs as Finish() does.
    virtual void FinishUnsynced() { Finish(); }
};

// One sync of the file system that holds a directory, for many files that are closed without a
// sync of their own. It is opened before the writes it is to cover: a write failure of that file
// system that comes to light after the opening makes Sync() throw, even one that the background
// write-back met long after the file was closed.
class DirectorySync {
  public:
    virtual ~DirectorySync() = default;
    // Puts on stable storage everything written so far to that file system (the files closed by
    // FinishUnsynced among it) and the entries of the directory itself; throws if any of it failed.
    virtual void Sync() = 0;
};

// The parts of what decides who may read a file that its copy could not take over. A copy that
// lacks any of them is left readable and writable by its owner alone (mode 0600), never wider, so
// nobody the original shuts out can read it; the user needs to be told, since the copy's mode then
// differs from the original's.
struct AccessShortfall {
    bool group = false;       // the original's group (the copy is in the process's own)
    bool acl = false;         // the original's access control list
    bool attributes = false;  // one of the original's user.* extended attributes
    bool Any() const { return group || acl || attributes; }
};

// One plain file, looked up once. Every later step acts on that file (its device and inode), never
// on what its name leads to by then: a rename, a link or another program's save under the batch
// cannot redirect a write. The name is used again only where the host needs one (a new backup, a
// rename, a delete), and then only once it is known to lead to this file still.
class OpenedFile {
  public:
    virtual ~OpenedFile() = default;
    // The drive-letter path the file was opened by.
    virtual const std::u16string& Path() const = 0;
    virtual std::uint64_t Size() = 0;
    // True when `path` leads to this very file (through a symbolic link or as another hard link
    // too); false when it leads to another file or to nothing.
    virtual bool IsSameFileAs(const std::u16string& path) = 0;
    // Reads the file from its start, with a position of its own.
    virtual std::unique_ptr<InputFile> ReadFromStart() = 0;
    // Copies the file byte for byte from its start to a new file `to`, created exclusively (any
    // existing entry makes it fail), with this file's group, access control list, extended
    // attributes, mode and modification time (see AccessShortfall for what may be missing); the
    // copy and its name are on stable storage when it returns, and it comes back opened. On
    // failure the partial copy is removed.
    virtual std::unique_ptr<OpenedFile> CopyTo(const std::u16string& to) = 0;
    // As CopyTo, but the copy and its name are left to a later SyncFileSystem() (or Sync() of the
    // copy and of its directory): for a batch that makes the copies of many files durable with one
    // sync. Until that sync has succeeded the copy is no backup yet. A view that cannot leave the
    // sync to later makes it at once.
    virtual std::unique_ptr<OpenedFile> CopyToUnsynced(const std::u16string& to) {
        return CopyTo(to);
    }
    // Puts the file's bytes and size on stable storage; throws if that, or any earlier write of
    // the file that this program opened it for, failed.
    virtual void Sync() = 0;
    // Puts on stable storage everything written so far to the file system that holds the file,
    // new names in its directories included; throws if any of it failed since the file was
    // opened. The error does not say which file it was: Sync() of each tells.
    virtual void SyncFileSystem() = 0;
    // Which file system holds the file: one SyncFileSystem() covers every file with the same one.
    virtual std::uint64_t FileSystemId() const = 0;
    // For a file made by CopyTo, what it could not take over from its original; nothing for any
    // other file.
    virtual AccessShortfall AccessNotCopied() const = 0;
    // Opens the file for writing in place from its start, once its name is known to lead to it
    // still (else PathFileAccess, nothing written). Bytes equal to those already there are not
    // written, so a file whose bytes end up the same is not touched at all; Finish() cuts the file
    // to what was written and syncs it. With `keepTimes` a file that was written gets its old
    // modification time back (for putting back its old content).
    virtual std::unique_ptr<OutputFile> RewriteInPlace(bool keepTimes = false) = 0;
    // Renames this file over `original`'s name in one atomic step, once both names are known to
    // lead to their files still.
    virtual void ReplaceOriginal(OpenedFile& original) = 0;
    // Deletes the file's name, once it is known to lead to this file still.
    virtual void Delete() = 0;
    // Lets go of everything of the view's that the file holds, so that what is left of it may be
    // destroyed on another thread, beside other files: on a disk, the last close of a deleted
    // file waits by itself while its blocks are freed. False from a view whose files must be
    // destroyed on its own thread; true means the file may be used for nothing more than that.
    virtual bool Detach() { return false; }
    // True when the file's size or change time is no longer what this program's own last step
    // left (its opening, its copy, its last write): another program wrote it meanwhile. A view
    // that cannot tell says false.
    virtual bool ChangedMeanwhile() { return false; }
    // 0 when this process may write the file (it was opened for writing, or the host would let
    // it), else the host's error number that says why not. A view that cannot tell says 0: the
    // write finds out.
    virtual int WriteAccess() const { return 0; }
    // True when another program opened the file since it was opened here, and waits for it (its
    // lease was broken; platform/file_lease.h). A view without leases says false.
    virtual bool ClaimedByAnother() const { return false; }
    // Which host file it is (its device and inode, with its change time as it was opened); none
    // from a view that cannot tell.
    virtual std::optional<FileFacts> Identity() const { return std::nullopt; }
    // For a copy this view made (CopyTo), the host path it made it at, as FileSystem::ToHost
    // would have given it then; empty for any other file, once the copy has taken another name,
    // and from a view without host paths. What a report shows, so that it need not look the name
    // up again.
    virtual std::string MadeAtHost() const { return {}; }
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // --- lookups -------------------------------------------------------------------------------
    // True when `path` names an existing plain file. False when it does not exist (also when its
    // directory does not); throws when the lookup cannot be made (the drive is not ready).
    virtual bool IsPlainFile(const std::u16string& path) = 0;
    // Names (without directory, letters as the host has them) of the plain files of one directory
    // that match the last component of `pattern` with * and ? (case ignored), in directory order.
    // The list is complete when it is returned.
    virtual std::vector<std::u16string> FindPlainFiles(const std::u16string& pattern) = 0;
    // Opens the plain file `path` (a link followed) for the steps of OpenedFile: reading, copying,
    // writing in place and putting back all go through the file it returns. Every view answers
    // it itself; one that wraps another forwards it like any other operation.
    virtual std::unique_ptr<OpenedFile> OpenFile(const std::u16string& path) = 0;
    // Opens the plain file `path` for a rewrite in place. The host view holds it under a write
    // lease where it can, and refuses (FileAlreadyOpen) a file that another program has open for
    // writing; a view that has no leases opens it as OpenFile does.
    virtual std::unique_ptr<OpenedFile> OpenForRewrite(const std::u16string& path) {
        return OpenFile(path);
    }

    // --- whole-file operations -----------------------------------------------------------------
    // Deletes a plain file; a symbolic link is deleted itself, never its target.
    virtual void DeleteFile(const std::u16string& path) = 0;
    // Renames within the host; fails when `to` exists in any form or is a name that cannot be
    // created. The new name is on stable storage once a later DirectorySync of its directory has
    // succeeded.
    virtual void RenameFile(const std::u16string& from, const std::u16string& to) = 0;
    // Replaces the existing plain file `to` by `from` in one atomic step; `to` keeps the name the
    // directory gives it (letter case included).
    virtual void ReplaceFile(const std::u16string& from, const std::u16string& to) = 0;

    // --- new files -----------------------------------------------------------------------------
    // Creates `path`, or empties it when it exists as a regular file; never through a symbolic
    // link, never anything but a regular file.
    virtual std::unique_ptr<OutputFile> CreateOrEmpty(const std::u16string& path) = 0;
    // Opens the sync of the file system that holds the directory `dir` (see DirectorySync); throws
    // when `dir` is not a directory that can be opened.
    virtual std::unique_ptr<DirectorySync> OpenDirectorySync(const std::u16string& dir) = 0;
    // Opens the directory `dir` for one batch that makes new files in it, locked against every
    // other batch until the object is destroyed (see OutputDirectory).
    virtual std::unique_ptr<OutputDirectory> OpenOutputDirectory(const std::u16string& dir) = 0;

    // --- drives and current directories ---------------------------------------------------------
    // The drives of the view, as "c:", "d:", ... in letter order.
    virtual std::vector<std::u16string> Drives() = 0;
    // The current drive ("c:"), and the current directory of a drive ("c:\" or "c:\work").
    virtual std::u16string CurrentDrive() = 0;
    virtual void SetCurrentDrive(const std::u16string& drive) = 0;  // throws when not ready
    virtual std::u16string CurrentDirectory(const std::u16string& drive) = 0;
    // Makes `path` (an existing directory) the current directory of its drive.
    virtual void SetCurrentDirectory(const std::u16string& path) = 0;
    // The names of the subdirectories of a directory, sorted ignoring case.
    virtual std::vector<std::u16string> Subdirectories(const std::u16string& path) = 0;

    // --- host paths ------------------------------------------------------------------------------
    // The host path (bytes) that `path` stands for, letters matched as above.
    virtual std::string ToHost(const std::u16string& path) = 0;
    // The drive-letter path of an absolute host path; throws when no drive holds it.
    virtual std::u16string FromHost(const std::string& hostPath) = 0;
};

// The view of a POSIX host. Each drive letter maps to a host directory; a drive whose directory is
// missing is not ready. The default maps c: to "/". The current drive starts as the drive holding
// the process's working directory, with that directory as its current directory; other drives
// start at their root.
class HostFileSystem : public FileSystem {
  public:
    HostFileSystem();
    explicit HostFileSystem(const std::map<char16_t, std::string>& drives);
    ~HostFileSystem() override;

    bool IsPlainFile(const std::u16string& path) override;
    std::vector<std::u16string> FindPlainFiles(const std::u16string& pattern) override;
    std::unique_ptr<OpenedFile> OpenFile(const std::u16string& path) override;
    std::unique_ptr<OpenedFile> OpenForRewrite(const std::u16string& path) override;
    void DeleteFile(const std::u16string& path) override;
    void RenameFile(const std::u16string& from, const std::u16string& to) override;
    void ReplaceFile(const std::u16string& from, const std::u16string& to) override;
    std::unique_ptr<OutputFile> CreateOrEmpty(const std::u16string& path) override;
    std::unique_ptr<DirectorySync> OpenDirectorySync(const std::u16string& dir) override;
    std::unique_ptr<OutputDirectory> OpenOutputDirectory(const std::u16string& dir) override;
    std::vector<std::u16string> Drives() override;
    std::u16string CurrentDrive() override;
    void SetCurrentDrive(const std::u16string& drive) override;
    std::u16string CurrentDirectory(const std::u16string& drive) override;
    void SetCurrentDirectory(const std::u16string& path) override;
    std::vector<std::u16string> Subdirectories(const std::u16string& path) override;
    std::string ToHost(const std::u16string& path) override;
    std::u16string FromHost(const std::string& hostPath) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Host names are bytes: UTF-8 decodes to UTF-16, and each byte that is not valid UTF-8 (0x80..0xFF)
// becomes the escape U+DC00 + byte (U+DC80..U+DCFF, as in file text), which encodes back to the
// same byte. A backslash byte, which would split a drive-letter path, becomes U+DC5C. Text holding
// any other lone surrogate names nothing on the host: TextToHostName throws BadFileName for it.
std::u16string HostNameToText(const std::string& bytes);
std::string TextToHostName(const std::u16string& text);

// True when the original platform would refuse `name` (one path component) for a new file.
bool IsForbiddenName(const std::u16string& name);

}  // namespace platform
