// SPDX-License-Identifier: MIT
// A file that the program creates is created exclusively: an entry of any kind that appears at its
// name after the lookup, just before the create, stays as it is and the create fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "host_calls.h"
#include "platform/errors.h"
#include "support/by_name_file_system.h"
#include "support/error_of.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDrives;

enum class Occupant { File, Directory, LinkToFile, DanglingLink, Fifo };

struct OccupantCase {
    const char* name;
    Occupant kind;
};

const OccupantCase kOccupants[] = {
    {"a file", Occupant::File},
    {"a directory", Occupant::Directory},
    {"a link to a file", Occupant::LinkToFile},
    {"a dangling link", Occupant::DanglingLink},
    {"a FIFO", Occupant::Fifo},
};

// Places the occupant where the create is about to make its file. A FIFO gets a reader that stays
// open, so that a create that wrongly opens it for writing does not wait for one.
class Occupier {
  public:
    explicit Occupier(Occupant kind) : kind_(kind) {}
    ~Occupier() {
        if (fifoReader_ >= 0) ::close(fifoReader_);
    }
    Occupier(const Occupier&) = delete;
    Occupier& operator=(const Occupier&) = delete;

    void Place(int dirFd, const char* path) {
        switch (kind_) {
            case Occupant::File: {
                const int fd = ::openat(dirFd, path, O_WRONLY | O_CREAT | O_EXCL, 0600);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, "old", 3), 3);
                ::close(fd);
                break;
            }
            case Occupant::Directory:
                ASSERT_EQ(::mkdirat(dirFd, path, 0700), 0);
                break;
            case Occupant::LinkToFile:
                ASSERT_EQ(::symlinkat("victim", dirFd, path), 0);
                break;
            case Occupant::DanglingLink:
                ASSERT_EQ(::symlinkat("nowhere", dirFd, path), 0);
                break;
            case Occupant::Fifo:
                ASSERT_EQ(::mkfifoat(dirFd, path, 0600), 0);
                fifoReader_ = ::openat(dirFd, path, O_RDONLY | O_NONBLOCK);
                ASSERT_GE(fifoReader_, 0);
                break;
        }
    }

  private:
    Occupant kind_;
    int fifoReader_ = -1;
};

// The occupant at `host` is what was placed, untouched.
void ExpectUntouched(Occupant kind, const fs::path& host, TempDrives& drives) {
    std::error_code ignored;
    const fs::file_type type = fs::symlink_status(host, ignored).type();
    switch (kind) {
        case Occupant::File:
            EXPECT_EQ(type, fs::file_type::regular);
            EXPECT_EQ(drives.Read(u"c:\\a.bak"), "old");
            break;
        case Occupant::Directory:
            EXPECT_EQ(type, fs::file_type::directory);
            EXPECT_TRUE(fs::is_empty(host));
            break;
        case Occupant::LinkToFile:
            EXPECT_EQ(type, fs::file_type::symlink);
            EXPECT_EQ(drives.Read(u"c:\\victim"), "victim");
            break;
        case Occupant::DanglingLink:
            EXPECT_EQ(type, fs::file_type::symlink);
            EXPECT_FALSE(fs::exists(host.parent_path() / "nowhere"));
            break;
        case Occupant::Fifo:
            EXPECT_EQ(type, fs::file_type::fifo);
            break;
    }
}

struct CreateCase {
    const char* name;
    std::function<void(platform::FileSystem&)> create;
};

TEST(ExclusiveCreate, LeavesAnEntryThatAppearedAfterTheLookupAsItIs) {
    const CreateCase creates[] = {
        {"the copy to a backup",
         [](platform::FileSystem& fs) {
             testing_support::CopyFile(fs, u"c:\\a.txt", u"c:\\a.bak");
         }},
        {"the backup copy of an opened file",
         [](platform::FileSystem& fs) { fs.OpenFile(u"c:\\a.txt")->CopyTo(u"c:\\a.bak"); }},
        // The copy takes the lookup that found the name free instead of making its own.
        {"the backup copy right after the lookup of its name",
         [](platform::FileSystem& fs) {
             const auto file = fs.OpenForRewrite(u"c:\\a.txt");
             EXPECT_FALSE(fs.IsPlainFile(u"c:\\a.bak"));
             file->CopyTo(u"c:\\a.bak");
         }},
        {"a new output file", [](platform::FileSystem& fs) { fs.CreateOrEmpty(u"c:\\a.bak"); }},
    };
    for (const CreateCase& create : creates) {
        for (const OccupantCase& occupant : kOccupants) {
            SCOPED_TRACE(std::string(create.name) + " over " + occupant.name);
            TempDrives drives;
            drives.Write(u"c:\\a.txt", "new data");
            drives.Write(u"c:\\victim", "victim");
            Occupier occupier(occupant.kind);
            const host_calls::BeforeCreate race(
                "a.bak", [&](int dirFd, const char* path) { occupier.Place(dirFd, path); });

            EXPECT_TRUE(testing_support::ErrorOf([&] { create.create(drives.Fs()); }).has_value())
                << "the create went through";
            ASSERT_TRUE(race.Fired()) << "no create of a.bak came after the lookup";
            ExpectUntouched(occupant.kind, drives.Host(u"c:\\a.bak"), drives);
            EXPECT_EQ(drives.Read(u"c:\\a.txt"), "new data");
        }
    }
}

}  // namespace
