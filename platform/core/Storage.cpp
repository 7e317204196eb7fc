#include "platform/core/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
struct StorageState {
    std::string root = ".";
    std::function<bool(Storage::Step, const std::string&)> fault;
};
StorageState& St() {
    static StorageState s;
    return s;
}

std::string Resolve(const std::string& path) {
    const std::string& root = St().root;
    if (root.empty()) throw StorageError("no data directory for " + path);
    if (!path.empty() && path[0] == '/') {
        if (path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/'))
            return path;
        throw StorageError("path outside the data directory: " + path);
    }
    for (const auto& part : fs::path(path))
        if (part == "..") throw StorageError("path outside the data directory: " + path);
    return root + "/" + path;
}

bool Fails(Storage::Step step, const std::string& path) { return St().fault && St().fault(step, path); }

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
    throw StorageError(what + " " + path + ": " + (err ? std::strerror(err) : "failed"), err);
}
}  // namespace

void Storage::SetRoot(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) {
        St().root.clear();
        throw StorageError("cannot create data directory " + dir + (ec ? ": " + ec.message() : ""));
    }
    std::string r = fs::absolute(dir).lexically_normal().string();
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    St().root = r;
}

const std::string& Storage::Root() { return St().root; }
std::string Storage::PathOf(const std::string& relative) { return St().root + "/" + relative; }

bool Storage::Exists(const std::string& path) {
    if (St().root.empty()) return false;
    std::error_code ec;
    return fs::exists(Resolve(path), ec);
}

std::optional<std::string> Storage::ReadText(const std::string& path) {
    std::string full = Resolve(path);
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("cannot read", full, errno);
    }
    std::string out;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            Fail("cannot read", full, e);
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return out;
}

namespace {
// A name no other write uses: this process's id (a process killed mid-write leaves its
// temporary file under an id the next one does not have) and a count.
std::string TempNameFor(const std::string& full) {
    static unsigned long count = 0;
    return full + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++count);
}

// The new name is in place; flushing the folder makes it survive a power cut.
void FlushFolderOf(const std::string& full) {
    if (Fails(Storage::Step::FlushFolder, full)) Fail("cannot flush folder of", full, EIO);
    std::string folder = fs::path(full).parent_path().string();
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        int r = ::fsync(dfd);
        int e = errno;
        ::close(dfd);
        if (r != 0 && e != EINVAL) Fail("cannot flush folder of", full, e);
    }
}
}  // namespace

bool Storage::KeepCopy(const std::string& from, const std::string& to) {
    std::string source = Resolve(from), full = Resolve(to);
    std::string tmp = TempNameFor(full);
    if (Fails(Step::Open, full)) Fail("cannot write", full, EACCES);
    struct stat a {}, b {};
    if (::stat(source.c_str(), &a) == 0 && ::stat(full.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;  // already the same file (the save since the last copy was not made)
    int linked = ::link(source.c_str(), tmp.c_str());
    if (linked != 0 && errno == EEXIST) {  // left by an earlier process of the same id
        ::unlink(tmp.c_str());
        linked = ::link(source.c_str(), tmp.c_str());
    }
    if (linked != 0) {
        int e = errno;
        if (e == ENOENT) return false;
        if (e != EPERM && e != EXDEV && e != ENOTSUP && e != EOPNOTSUPP && e != EMLINK && e != ENOSYS)
            Fail("cannot write", full, e);
        // No hard links here: copy the text.
        std::optional<std::string> text = ReadText(from);
        if (!text) return false;
        WriteText(to, *text);
        return true;
    }
    if (Fails(Step::Rename, full) || ::rename(tmp.c_str(), full.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        Fail("cannot replace", full, e);
    }
    FlushFolderOf(full);
    return true;
}

void Storage::WriteText(const std::string& path, const std::string& text) {
    std::string full = Resolve(path);
    std::string tmp = TempNameFor(full);

    if (Fails(Step::Open, full)) Fail("cannot write", full, EACCES);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot write", full, errno);
    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        Fail(what, full, err);
    };
    size_t done = 0;
    while (done < text.size()) {
        if (Fails(Step::Write, full)) abandon("cannot write", ENOSPC);
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon("cannot write", errno);
        }
        done += size_t(n);
    }
    if (Fails(Step::Flush, full)) abandon("cannot flush", EIO);
    if (::fsync(fd) != 0) abandon("cannot flush", errno);
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        Fail("cannot write", full, e);
    }
    if (Fails(Step::Rename, full) || ::rename(tmp.c_str(), full.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        Fail("cannot replace", full, e);
    }
    FlushFolderOf(full);
}

void Storage::CreateFolders(const std::string& path) {
    std::string full = Resolve(path);
    std::error_code ec;
    fs::create_directories(full, ec);
    if (!fs::is_directory(full)) throw StorageError("cannot create folder " + full + ": " + ec.message());
}

void Storage::Rename(const std::string& from, const std::string& to) {
    std::string a = Resolve(from), b = Resolve(to);
    if (::rename(a.c_str(), b.c_str()) != 0) Fail("cannot rename " + a + " to", b, errno);
}

void Storage::Remove(const std::string& path) {
    std::string full = Resolve(path);
    if (::unlink(full.c_str()) != 0 && errno != ENOENT) Fail("cannot remove", full, errno);
}

void Storage::SetFaultInjector(std::function<bool(Step, const std::string&)> f) { St().fault = std::move(f); }
