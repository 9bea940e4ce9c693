#include "tarn/KeyboardLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace tarn {

namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(50);
// Nodes are short; a longer name keeps its start and a hash of the whole, so the file name
// stays within what a folder entry may hold.
constexpr std::size_t kMaxNamePart = 160;

std::string Sanitised(const std::string& path) {
    std::string name;
    for (const char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        name.push_back(plain ? c : '_');
    }
    if (name.size() > kMaxNamePart) {
        std::uint64_t hash = 14695981039346656037u;  // FNV-1a: the same in every program
        for (const unsigned char c : path) hash = (hash ^ c) * 1099511628211u;
        static const char digits[] = "0123456789abcdef";
        name.resize(kMaxNamePart);
        name.push_back('-');
        for (int shift = 60; shift >= 0; shift -= 4) name.push_back(digits[(hash >> shift) & 15]);
    }
    return name;
}

bool IsDirectory(const char* path) {
    struct stat info {};
    return path && *path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string SystemError(const std::string& file, int error) {
    return file + ": " + std::strerror(error);
}

}  // namespace

KeyboardLock::~KeyboardLock() { Release(); }

KeyboardLock::KeyboardLock(KeyboardLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

KeyboardLock& KeyboardLock::operator=(KeyboardLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void KeyboardLock::Release() {
    // Closing the only descriptor of the open file drops the flock.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

std::string KeyboardLock::FileFor(const std::string& keyboardNode) {
    // The runtime folder is the user's own; /tmp is shared, so the name there carries the user.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); IsDirectory(runtime))
        return std::string(runtime) + "/jq5m-" + Sanitised(keyboardNode) + ".lock";
    return "/tmp/jq5m-" + std::to_string(::geteuid()) + "-" + Sanitised(keyboardNode) + ".lock";
}

DeviceResult KeyboardLock::Acquire(const std::string& keyboardNode,
                                   std::chrono::milliseconds patience,
                                   const std::function<void()>& waiting) {
    Release();
    const std::string file = FileFor(keyboardNode);
    // Never follow a link another user may have planted under the predictable name.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Failure(DeviceStatus::IoError, SystemError(file, errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Failure(DeviceStatus::IoError, file + ": not a lock file of this user");
    }

    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool told = false;
    while (true) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return {};
        }
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) {
            ::close(fd);
            return Failure(DeviceStatus::IoError, SystemError(file, error));
        }
        if (patience.count() >= 0 && std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return Failure(DeviceStatus::Busy, "still in use after waiting " +
                                                   std::to_string(patience.count()) + " ms");
        }
        if (!told && waiting) waiting();
        told = true;
        std::this_thread::sleep_for(kRetryInterval);
    }
}

}  // namespace tarn
