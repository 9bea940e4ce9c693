// POSIX file access; a Windows build would put ReplaceFileW behind the same calls.
#include "tarn/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <random>
#include <utility>

namespace tarn {

namespace {

namespace fs = std::filesystem;

// Link chains longer than this are taken as loops, as the kernel does.
constexpr int kMaxLinkHops = 40;
// Tries at a free temporary name before giving up; a clash is already rare with 64 random bits.
constexpr int kMaxNameTries = 100;
// Keeps "<name>.<16 digits>.saving" within the 255 bytes a file name may have.
constexpr std::size_t kMaxNameStem = 200;

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Some file systems report a failed write only when the file is closed.
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_;
};

// The file a path finally names, each relative link taken from the folder of the link.
bool FollowLinks(fs::path path, fs::path& target) {
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = std::move(path);
            return true;
        }
        std::error_code ec;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) return false;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return false;
}

std::string RandomDigits() {
    thread_local std::mt19937_64 random{(std::uint64_t{std::random_device{}()} << 32) ^
                                        std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::uint64_t value = random();
    std::string digits(16, '0');
    for (char& c : digits) {
        c = kDigits[value & 15];
        value >>= 4;
    }
    return digits;
}

// Created exclusively, so nothing already there (a file, or a link pointing elsewhere) is opened
// or followed, and two programs saving the same file never write into each other's.
Descriptor CreateTemporary(int folder, const std::string& name, std::string& temporary) {
    const std::string stem = "." + name.substr(0, kMaxNameStem) + ".";
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        temporary = stem + RandomDigits() + ".saving";
        Descriptor fd(::openat(folder, temporary.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd || errno != EEXIST) return fd;
    }
    return Descriptor();
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written =
            ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), INT_MAX));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const fs::path& path, std::uintmax_t maxBytes, std::string& bytes) {
    // Not blocking on open: a named pipe given as a profile must not hang the program.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return false;

    // The file may grow after the size was taken: one byte more than allowed is enough to know.
    const std::size_t limit =
        static_cast<std::size_t>(std::min<std::uintmax_t>(maxBytes, SIZE_MAX - 1));
    std::string read;
    read.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), limit) + 1);
    std::size_t filled = 0;
    while (true) {
        if (filled == read.size()) {
            if (read.size() > limit) return false;
            read.resize(std::min(limit + 1, read.size() * 2));
        }
        const ssize_t n = ::read(fd.get(), read.data() + filled, read.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > limit) return false;
    read.resize(filled);
    bytes = std::move(read);
    return true;
}

bool ReplaceFileContents(const fs::path& path, std::string_view bytes) {
    fs::path target;
    if (!FollowLinks(path, target)) return false;
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") return false;
    const fs::path folderPath = target.has_parent_path() ? target.parent_path() : fs::path(".");
    Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return false;

    struct stat existing {};
    const bool exists = ::fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return false;

    std::string temporary;
    Descriptor file = CreateTemporary(folder.get(), name, temporary);
    if (!file) return false;
    bool ok = WriteAll(file.get(), bytes);
    if (ok && exists) {
        // Owner first: a change of owner clears set-id bits that the mode then restores. Only
        // an administrator may give a file away, so a refusal here is expected and harmless.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            [[maybe_unused]] const int refused =
                ::fchown(file.get(), existing.st_uid, existing.st_gid);
        }
        ok = ::fchmod(file.get(), existing.st_mode & 07777) == 0;
    }
    // On disk before it takes the profile's name; otherwise a power loss right after the rename
    // can leave an empty file under it.
    ok = ok && ::fsync(file.get()) == 0;
    ok = file.Close() && ok;
    if (!ok || ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return false;
    }
    // The rename is on disk once the folder is. Some file systems cannot sync a folder at all
    // (EINVAL); there the rename is as safe as they make it.
    return ::fsync(folder.get()) == 0 || errno == EINVAL;
}

}  // namespace tarn
