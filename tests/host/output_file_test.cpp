// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "host/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace morvane::host {
namespace {

using test_support::ScratchDir;

// A file that can't be opened reads as empty text, so a missing file and an empty one look the
// same here. Links are followed.
std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// lstat gives the number of a link itself, not of what it points to. 0 stands for a path that
// can't be examined.
ino_t Inode(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Runs check in a child process, for what changes the whole process (a file-size limit, a
// mount namespace); the test fails with the child's message. Skipped when the child exits 77.
void InChild(const std::function<std::string()>& check) {
  // The pipe carries the child's message back, because a gtest failure recorded in the child would
  // stay in the child's memory.
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_ends[0]);
    // The child leaves through _exit, so destructors and exit handlers of its copy of the test
    // process don't run there; the parent still owns the scratch folder. An empty message becomes
    // exit code 0, "skip" becomes 77 and other text becomes 1.
    const std::string failure = check();
    (void)!::write(pipe_ends[1], failure.data(), failure.size());
    ::_exit(failure == "skip" ? 77 : failure.empty() ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  // The pipe is drained before waitpid, since a child blocked on a full pipe would never exit. The
  // loop ends at end of file, which comes only because the parent has closed its own write end
  // above.
  std::string failure;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, n);
  ::close(pipe_ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A check that dies from a signal, such as SIGXFSZ at a file-size limit, is reported here.
  // WEXITSTATUS means something only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  // This returns from InChild alone: the calling test is marked as skipped, but code after its
  // InChild call still runs. The same holds for the ASSERT lines above.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace to be had";
  EXPECT_EQ(WEXITSTATUS(status), 0) << failure;
}

// What a failed write must leave: the old file as it was, nothing else, and a one-line reason.
std::string CheckFailedWrite(const std::string& folder, const std::string& target,
                             const std::string& old_text, std::size_t new_bytes,
                             const std::string& reason) {
  // Results are returned as text rather than checked with EXPECT, so that the function works
  // inside InChild. An empty string means that the failure was handled as expected.
  const std::string error = WriteOutputFile(target, std::vector<std::uint8_t>(new_bytes, 'x'));
  if (error != "cannot write " + target + ": " + reason) return "error: " + error;
  if (Contents(target) != old_text) return "the old file changed";
  // The folder must hold nothing but the target before the call, because an extra name counts as a
  // leftover temporary.
  if (Names(folder) != std::set<std::string>{std::filesystem::path(target).filename()}) {
    return "a temporary was left behind";
  }
  return {};
}

TEST(OutputFileTest, ALinkAtTheTargetIsReplacedNeverFollowed) {
  ScratchDir files;
  const std::filesystem::path shared = files.Path("shared"), outside = files.Path("outside");
  std::filesystem::create_directories(shared);
  std::filesystem::create_directories(outside);
  const std::string victim = files.Write("outside/victim", Bytes("precious"));
  // The links lead to an existing file, to a name that doesn't exist and to a folder. Following
  // them would overwrite the file, create the name or fail on the folder.
  const struct {
    std::string name, points_to;
  } planted[] = {
      {"to-file.png", victim},
      {"dangling.png", (outside / "created-by-attacker").string()},
      {"to-folder.png", outside.string()},
  };
  for (const auto& link : planted) {
    SCOPED_TRACE(link.name);
    const std::string target = (shared / link.name).string();
    std::filesystem::create_symlink(link.points_to, target);
    EXPECT_EQ(WriteOutputFile(target, Bytes("picture")), "");
    // is_symlink looks at the entry itself, so this shows that a regular file has taken the link's
    // place. Contents alone would read the same through a followed link.
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(Contents(target), "picture");
  }
  EXPECT_EQ(Contents(victim), "precious");
  // A followed dangling link would have added a second name here.
  EXPECT_EQ(Names(outside.string()), std::set<std::string>{"victim"});
  EXPECT_EQ(Names(shared.string()),
            (std::set<std::string>{"to-file.png", "dangling.png", "to-folder.png"}));
}

TEST(OutputFileTest, AnExistingFileIsReplacedWithItsPermissionsAndNoLitter) {
  ScratchDir files;
  const std::string target = files.Write("kept.png", Bytes("old"));
  // 04640 is the set-user-ID bit plus 0640. The replacement is expected to take over the plain
  // permission bits.
  ASSERT_EQ(::chmod(target.c_str(), 04640), 0);
  // A name as long as a folder takes still has room for its temporary.
  const std::string longest = files.Path(std::string(255, 'n'));
  // The long name doesn't exist yet, so the loop covers both replacing a file and creating one.
  for (const std::string& path : {target, longest}) {
    EXPECT_EQ(WriteOutputFile(path, Bytes("new")), "");
    EXPECT_EQ(Contents(path), "new");
  }
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask 07777 keeps the set-ID and sticky bits in the comparison; with 0777 a copied set-ID
  // bit would go unnoticed.
  EXPECT_EQ(info.st_mode & 07777, 0640u);  // not the set-ID bit
  EXPECT_EQ(Names(files.Path("")), (std::set<std::string>{"kept.png", std::string(255, 'n')}));
}

TEST(OutputFileTest, AFailedStepLeavesWhatWasThereAndSaysWhy) {
  ScratchDir files;
  const std::string folder = files.Path("");
  EXPECT_EQ(WriteOutputFile(files.Path("no/such/x.png"), Bytes("x")),
            "cannot write " + files.Path("no/such/x.png") + ": No such file or directory");
  EXPECT_EQ(WriteOutputFile(folder, Bytes("x")), "cannot write " + folder + ": Is a directory");
  // An empty path leaves nothing between "write " and the colon.
  EXPECT_EQ(WriteOutputFile("", Bytes("x")), "cannot write : No such file or directory");
  EXPECT_TRUE(Names(folder).empty());

  const std::string target = files.Write("thumb.png", Bytes("good old picture"));
  // This object stays open until the test ends, so its temporary is still there when the names are
  // counted.
  OutputFile abandoned(target);
  ASSERT_TRUE(abandoned.Open());
  ASSERT_TRUE(abandoned.Write(Bytes("half")));
  // Commit without Open must fail and leave the target alone, even while another object is writing
  // for the same path.
  EXPECT_FALSE(OutputFile(target).Commit());
  {
    // Leaving the block destroys an object with uncommitted data, which must take its temporary
    // along.
    OutputFile dropped(target);
    ASSERT_TRUE(dropped.Open());
    ASSERT_TRUE(dropped.Write(Bytes("half")));
  }  // never committed
  EXPECT_EQ(Contents(target), "good old picture");
  // A temporary left by the dropped object would make this 3.
  EXPECT_EQ(Names(folder).size(), 2u);  // the target and the open one's temporary
}

TEST(OutputFileTest, AFileSizeLimitFailsTheWriteInsteadOfKillingTheProcess) {
  ScratchDir files;
  const std::string target = files.Write("thumb.png", Bytes("good old picture"));
  const std::string empty = files.Write("made-by-service.png", {});
  InChild([&] {
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which kills the process by default. With the signal
    // ignored, the write returns EFBIG, whose text is "File too large".
    IgnoreFileSizeLimitSignal();
    // Both the soft and the hard limit are lowered, and an unprivileged process can't raise the
    // hard one again, hence the child process.
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no file-size limit");
    // In place, the empty file is emptied again.
    OutputFile in_place(empty, OutputFile::Existing::kFillIfEmpty);
    // Open has to succeed and Write has to fail: 8192 bytes don't fit under the limit of 4096.
    if (!in_place.Open() || in_place.Write(std::vector<std::uint8_t>(8192, 'x'))) {
      return "in place: " + in_place.Error();
    }
    if (in_place.Error() != "cannot write " + empty + ": File too large") return in_place.Error();
    // The first 4096 bytes can reach the file before the limit stops the write, so a size of 0
    // shows that they were taken back out.
    if (std::filesystem::file_size(empty) != 0) return std::string("a cut picture in place");
    // CheckFailedWrite expects the target to be alone in the folder.
    std::filesystem::remove(empty);
    return CheckFailedWrite(files.Path(""), target, "good old picture", 8192, "File too large");
  });
}

TEST(OutputFileTest, AFullDiskLeavesTheOldFileAndNoTemporary) {
  ScratchDir files;
  const std::string folder = files.Path("small");
  std::filesystem::create_directories(folder);
  InChild([&] {
    // The child gets its own mount namespace and makes its mounts private before mounting, so that
    // the tmpfs doesn't spread to the host and goes away with the child. These calls need
    // privileges, and without them the test is skipped.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("morvane-test", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
      return std::string("skip");
    }
    const std::string target = folder + "/x.png";
    std::ofstream(target) << "good old picture";
    // 1 << 20 bytes are 1 MiB, far more than the 64 KiB the tmpfs holds.
    return CheckFailedWrite(folder, target, "good old picture", 1 << 20, "No space left on device");
  });
}

TEST(OutputFileTest, AnEmptyFileIsFilledInPlaceOnlyWhenAskedAndOnlyWhenEmpty) {
  ScratchDir files;
  // Filling in place is expected for just the first row: the others ask for replacement, hold data
  // or have a second hard link.
  const struct {
    std::string name;
    std::string before;
    OutputFile::Existing existing;
    bool linked_from_elsewhere;
    bool in_place;
  } cases[] = {
      {"empty-fill.png", "", OutputFile::Existing::kFillIfEmpty, false, true},
      {"empty-replace.png", "", OutputFile::Existing::kReplace, false, false},
      {"good-fill.png", "a good thumbnail", OutputFile::Existing::kFillIfEmpty, false, false},
      {"linked-fill.png", "", OutputFile::Existing::kFillIfEmpty, true, false},
  };
  // An empty file of another name, linked in under this one, is not filled.
  const std::string elsewhere = files.Write("elsewhere", {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        c.linked_from_elsewhere ? files.Path(c.name) : files.Write(c.name, Bytes(c.before));
    if (c.linked_from_elsewhere) std::filesystem::create_hard_link(elsewhere, path);
    // The service's own descriptor, which reads back what was written in place.
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // The open reader keeps the old inode in use, so a replacement file can't be given the same
    // number and the comparison below is reliable.
    const ino_t before = Inode(path);
    OutputFile file(path, c.existing);
    ASSERT_TRUE(file.Open() && file.Write(Bytes("picture")) && file.Commit()) << file.Error();
    EXPECT_EQ(Contents(path), "picture");
    EXPECT_EQ(Inode(path) == before, c.in_place);
    char seen[16] = {};
    // Filled in place, the reader sees the 7 bytes of "picture". After a replacement it still has
    // the old file and reads the old size, at most the 16 bytes of "a good thumbnail".
    EXPECT_EQ(::read(reader, seen, sizeof seen), c.in_place ? 7 : ssize_t(c.before.size()));
    ::close(reader);
  }
  // One name for each case plus "elsewhere" makes 5; a leftover temporary would make more.
  EXPECT_EQ(Names(files.Path("")).size(), std::size(cases) + 1);
  EXPECT_EQ(std::filesystem::file_size(elsewhere), 0u);
}

TEST(OutputFileTest, ADeviceOrAPipeIsWrittenToNotReplaced) {
  ScratchDir files;
  EXPECT_EQ(WriteOutputFile("/dev/null", Bytes("x")), "");
  struct stat info {};
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  // Replacing the path by renaming would have left a regular file here.
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  if (::access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(WriteOutputFile("/dev/full", Bytes("x")),
              "cannot write /dev/full: No space left on device");
  }
  // A link that leads to the program's own standard output (as /dev/stdout does) writes there.
  const std::string to_stdout = files.Path("stdout.png");
  // /proc/self is resolved by the process that opens it, so in the child this link leads to the
  // child's own standard output.
  std::filesystem::create_symlink("/proc/self/fd/1", to_stdout);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // Redirecting standard output in a child leaves the output of the test program alone.
  InChild([&] {
    ::dup2(ends[1], STDOUT_FILENO);
    return WriteOutputFile(to_stdout, Bytes("to the pipe"));
  });
  ::close(ends[1]);
  char got[32] = {};
  // Both write ends are closed by now, the parent's above and the child's by its exit, so a
  // missing write gives 0 here instead of blocking. The 11 bytes wait in the pipe after the child
  // has gone.
  EXPECT_EQ(::read(ends[0], got, sizeof got), 11);
  EXPECT_STREQ(got, "to the pipe");
  ::close(ends[0]);
  EXPECT_TRUE(std::filesystem::is_symlink(to_stdout));
  // The link is removed so that the last check finds the named pipe alone.
  std::filesystem::remove(to_stdout);
  // A pipe no one reads fails at once rather than hanging.
  const std::string pipe = files.Path("pipe.png");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // This is the text of ENXIO, which a non-blocking open for writing gives on a named pipe without
  // a reader.
  EXPECT_EQ(WriteOutputFile(pipe, Bytes("x")),
            "cannot write " + pipe + ": No such device or address");
  EXPECT_EQ(Names(files.Path("")), std::set<std::string>{"pipe.png"});
}

}  // namespace
}  // namespace morvane::host
