#include "platform/core/Storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {
struct StorageState {
    std::string root = ".";
    std::function<int(Storage::Step, const std::string&)> fault;
    std::function<int(const std::string&, const std::string&)> linkFault;
    std::function<void(const std::string&)> handOver;
};
StorageState& St() {
    static StorageState s;
    return s;
}

// True on the writer's thread: the synchronous functions it calls do not wait for themselves.
thread_local bool onWriter = false;

struct Job {
    uint64_t seq = 0;
    std::vector<std::string> paths;  // full paths of the texts it leaves in place
    std::function<void()> work;
    Storage::Done done;
    bool afterPrevious = false;
};

struct Finished {
    uint64_t seq = 0;
    std::vector<std::string> paths;
    Storage::Done done;
    std::string error;
    int code = 0;
};

// The single writer thread, its queue in hand-over order, and the texts not yet landed.
class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    using Shared = std::shared_ptr<const std::string>;
    void Submit(std::vector<std::pair<std::string, Shared>> texts, std::function<void()> work, Storage::Done done,
                bool afterPrevious) {
        {
            std::lock_guard lock(mutex_);
#ifndef __EMSCRIPTEN__
            if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
#endif
            Job job;
            job.seq = ++seq_;
            for (auto& [path, text] : texts) {
                job.paths.push_back(path);
                overlay_[path] = {std::move(text), job.seq};
            }
            job.work = std::move(work);
            job.done = std::move(done);
            job.afterPrevious = afterPrevious;
            queue_.push_back(std::move(job));
            ++pending_;
        }
        wake_.notify_all();
#ifdef __EMSCRIPTEN__
        // A page without threads: the write lands here and now. Its outcome still comes back through
        // the finished queue in the next frame, as everywhere else.
        RunQueuedHere();
#endif
    }

    /// The newest text handed over for `full`, when one has not landed yet.
    std::optional<std::string> Pending(const std::string& full) {
        std::lock_guard lock(mutex_);
        auto it = overlay_.find(full);
        if (it == overlay_.end()) return std::nullopt;
        return *it->second.text;
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_ == 0; });
    }

    size_t PendingCount() {
        std::lock_guard lock(mutex_);
        return pending_;
    }

    /// Takes the oldest finished job's outcome. Its texts stop being pending only now, on the main
    /// thread, so a read never sees a gap between a failed write and the failure being handled.
    std::optional<Finished> TakeFinished() {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return std::nullopt;
        Finished f = std::move(finished_.front());
        finished_.pop_front();
        for (const std::string& p : f.paths) {
            auto it = overlay_.find(p);
            if (it != overlay_.end() && it->second.seq == f.seq) overlay_.erase(it);
        }
        return f;
    }

    /// A synchronous change of `full` made after every write had landed: it is newer than any
    /// text still waiting for its outcome to be delivered.
    void Forget(const std::string& full) {
        std::lock_guard lock(mutex_);
        overlay_.erase(full);
    }

    bool HasFinished() {
        std::lock_guard lock(mutex_);
        return !finished_.empty();
    }

private:
    struct Text {
        Shared text;
        uint64_t seq;
    };

    void Loop() {
        onWriter = true;
        Log::HoldLinesOfThisThread(true);
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (queue_.empty()) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            Process(job);
        }
    }

    /// Runs every queued job on the calling thread (the browser build, which has no writer thread).
    [[maybe_unused]] void RunQueuedHere() {
        if (onWriter) return;  // a job's own work handed over more: the loop below takes it next
        onWriter = true;
        for (;;) {
            Job job;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) break;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            Process(job);
        }
        onWriter = false;
    }

    void Process(Job& job) {
        std::string error;
        int code = 0;
        if (job.afterPrevious && !lastError_.empty()) {
            error = "not written after an earlier failure: " + lastError_;
            code = lastCode_;
        } else {
            try {
                job.work();
            } catch (const StorageError& e) {
                error = e.what();
                code = e.code();
            } catch (const std::exception& e) {
                error = e.what();
                if (error.empty()) error = "write failed";
            } catch (...) {
                error = "write failed";
            }
        }
        lastError_ = error;
        lastCode_ = code;
        std::lock_guard lock(mutex_);
        finished_.push_back({job.seq, std::move(job.paths), std::move(job.done), std::move(error), code});
        if (--pending_ == 0) idle_.notify_all();
    }

    // The outcome of the job before, for jobs that must not land after a failure. Only the thread
    // that runs the jobs touches these.
    std::string lastError_;
    int lastCode_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::deque<Finished> finished_;
    std::unordered_map<std::string, Text> overlay_;
    size_t pending_ = 0;
    uint64_t seq_ = 0;
    bool stop_ = false;
    std::thread thread_;  // last: it starts after, and stops before, everything it uses
};

Writer& W() {
    static Writer w;
    return w;
}

// A synchronous change waits for every write handed over before it (the writer's own don't).
void WaitForWriter() {
    if (!onWriter) W().WaitIdle();
}

// After a synchronous change of `full` on the main thread, the disk holds the newest text.
void Changed(const std::string& full) {
    if (!onWriter) W().Forget(full);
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

/// The error number an injected fault gives this step, or 0.
int Fails(Storage::Step step, const std::string& path) { return St().fault ? St().fault(step, path) : 0; }

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
    throw StorageError(what + " " + path + ": " + (err ? std::strerror(err) : "failed"), err);
}
}  // namespace

void Storage::SetRoot(const std::string& dir) {
    WaitForWriter();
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
    std::string full = Resolve(path);
    if (!onWriter && W().Pending(full)) return true;
    std::error_code ec;
    return fs::exists(full, ec);
}

bool Storage::IsNotAFile(int code) { return code == EISDIR || code == ELOOP || code == ENOTDIR; }

namespace {
/// One try at reading a whole file: the text, nothing when it does not exist, or the error number.
struct ReadTry {
    std::optional<std::string> text;
    int error = 0;
};
ReadTry ReadOnce(const std::string& full) {
    ReadTry r;
    int fd = -1;
    if (int e = Fails(Storage::Step::ReadOpen, full)) {
        r.error = e;
        return r;
    }
    fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) r.error = errno;
        return r;
    }
    std::string out;
    char buf[16384];
    for (;;) {
        ssize_t n = -1;
        if (int e = Fails(Storage::Step::Read, full))
            errno = e;
        else
            n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = errno;
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    r.text = std::move(out);
    return r;
}
}  // namespace

std::optional<std::string> Storage::ReadText(const std::string& path) {
    std::string full = Resolve(path);
    if (!onWriter)
        if (auto pending = W().Pending(full)) return pending;
    // A disk or an access that fails once (a busy card, a permission being restored) often works
    // a moment later: try again before the caller decides anything about the file. What is in the
    // way (a folder) stays in the way, and is reported at once.
    constexpr int DELAYS_MS[] = {5, 10, 20};
    ReadTry r = ReadOnce(full);
    for (int delay : DELAYS_MS) {
        if (!r.error || IsNotAFile(r.error)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        r = ReadOnce(full);
    }
    if (r.error) Fail("cannot read", full, r.error);
    return std::move(r.text);
}

// --- the data folder's lock ---

namespace {
struct FolderLock {
    int fd = -1;
    std::string root;
};
FolderLock& Lock() {
    static FolderLock l;
    return l;
}
}  // namespace

bool Storage::LockRoot(std::string& error) {
    error.clear();
#ifdef __EMSCRIPTEN__
    return true;  // the page takes its own lock on the browser's storage
#else
    const std::string& root = St().root;
    if (root.empty()) {
        error = "no data directory";
        return true;
    }
    FolderLock& l = Lock();
    if (l.fd >= 0 && l.root == root) return true;
    UnlockRoot();
    const std::string file = root + "/game.lock";
    // Opening an existing lock file changes nothing in it; a second copy of the game writes nothing.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + file + ": " + std::strerror(errno);
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return false;
        error = "cannot lock " + file + ": " + std::strerror(e);
        return true;
    }
    l.fd = fd;
    l.root = root;
    return true;
#endif
}

void Storage::UnlockRoot() {
    FolderLock& l = Lock();
    if (l.fd >= 0) ::close(l.fd);  // closing the only descriptor drops the lock
    l.fd = -1;
    l.root.clear();
}

namespace {
// A name no other write uses: this process's id (a process killed mid-write leaves its
// temporary file under an id the next one does not have) and a count.
std::string TempNameFor(const std::string& full) {
    static std::atomic<unsigned long> count = 0;
    return full + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++count);
}

// The new name is in place; flushing the folder makes it survive a power cut.
void FlushFolderOf(const std::string& full) {
    if (int e = Fails(Storage::Step::FlushFolder, full)) Fail("cannot flush folder of", full, e);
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
    WaitForWriter();
    std::string source = Resolve(from), full = Resolve(to);
    Changed(full);
    std::string tmp = TempNameFor(full);
    if (int e = Fails(Step::Open, full)) Fail("cannot write", full, e);
    struct stat a = {};
    struct stat b = {};
    if (::stat(source.c_str(), &a) == 0 && ::stat(full.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        return true;  // already the same file (the save since the last copy was not made)
    auto link = [&] {
        if (St().linkFault)
            if (int e = St().linkFault(source, tmp)) {
                errno = e;
                return -1;
            }
        return ::link(source.c_str(), tmp.c_str());
    };
    int linked = link();
    if (linked != 0 && errno == EEXIST) {  // left by an earlier process of the same id
        ::unlink(tmp.c_str());
        linked = link();
    }
    if (linked != 0) {
        int e = errno;
        if (e == ENOENT && ::access(source.c_str(), F_OK) != 0) return false;
        // Any other refusal (no hard links on this file system, or not for this app: EACCES on a
        // phone's app storage, EPERM, EXDEV, EMLINK...): copy the text, as safely as any write.
        std::optional<std::string> text = ReadText(from);
        if (!text) return false;
        WriteText(to, *text);
        return true;
    }
    if (int injected = Fails(Step::Rename, full); injected || ::rename(tmp.c_str(), full.c_str()) != 0) {
        int e = injected ? injected : errno;
        ::unlink(tmp.c_str());
        Fail("cannot replace", full, e);
    }
    FlushFolderOf(full);
    return true;
}

void Storage::WriteText(const std::string& path, const std::string& text) {
    WaitForWriter();
    std::string full = Resolve(path);
    Changed(full);
    std::string tmp = TempNameFor(full);

    if (int e = Fails(Step::Open, full)) Fail("cannot write", full, e);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot write", full, errno);
    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        Fail(what, full, err);
    };
    size_t done = 0;
    while (done < text.size()) {
        if (int e = Fails(Step::Write, full)) abandon("cannot write", e);
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon("cannot write", errno);
        }
        done += size_t(n);
    }
    if (int e = Fails(Step::Flush, full)) abandon("cannot flush", e);
    if (::fsync(fd) != 0) abandon("cannot flush", errno);
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        Fail("cannot write", full, e);
    }
    if (int injected = Fails(Step::Rename, full); injected || ::rename(tmp.c_str(), full.c_str()) != 0) {
        int e = injected ? injected : errno;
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
    WaitForWriter();
    std::string a = Resolve(from), b = Resolve(to);
    Changed(a);
    Changed(b);
    if (::rename(a.c_str(), b.c_str()) != 0) Fail("cannot rename " + a + " to", b, errno);
}

void Storage::Remove(const std::string& path) {
    WaitForWriter();
    std::string full = Resolve(path);
    Changed(full);
    if (::unlink(full.c_str()) != 0 && errno != ENOENT) Fail("cannot remove", full, errno);
}

void Storage::SetFaults(std::function<int(Step, const std::string&)> f) {
    WaitForWriter();
    St().fault = std::move(f);
}

void Storage::SetFaultInjector(std::function<bool(Step, const std::string&)> f) {
    if (!f) return SetFaults(nullptr);
    SetFaults([f = std::move(f)](Step step, const std::string& path) {
        if (!f(step, path)) return 0;
        return step == Step::Open ? EACCES : step == Step::Write ? ENOSPC : EIO;
    });
}

void Storage::SetHandOverObserver(std::function<void(const std::string&)> f) { St().handOver = std::move(f); }

void Storage::SetLinkFault(std::function<int(const std::string&, const std::string&)> f) {
    WaitForWriter();
    St().linkFault = std::move(f);
}

// --- the writer ---

void Storage::WriteTextAsync(const std::string& path, std::string text, Done done) {
    std::string full = Resolve(path);
    auto shared = std::make_shared<const std::string>(std::move(text));
    if (St().handOver) St().handOver(full);
    W().Submit(
        {{full, shared}}, [full, shared] { WriteText(full, *shared); }, std::move(done), false);
}

void Storage::RunAsync(std::vector<PendingText> texts, std::function<void()> job, Done done, bool afterPrevious) {
    std::vector<std::pair<std::string, Writer::Shared>> shared;
    for (auto& t : texts) shared.emplace_back(Resolve(t.path), std::make_shared<const std::string>(std::move(t.text)));
    if (St().handOver)
        for (const auto& t : shared) St().handOver(t.first);
    W().Submit(std::move(shared), std::move(job), std::move(done), afterPrevious);
}

void Storage::WaitForWrites() {
    if (onWriter) return;
    // A delivered outcome may hand over more (a level file's record save): wait for those too.
    do {
        W().WaitIdle();
        DeliverFinished();
    } while (W().PendingCount() > 0 || W().HasFinished());
}

void Storage::DeliverFinished() {
    if (onWriter) return;
    Log::FlushHeld();
    while (auto f = W().TakeFinished())
        if (f->done) f->done(f->error, f->code);
}

size_t Storage::PendingWrites() { return W().PendingCount(); }

// --- leftovers of killed processes ---

namespace {
// "<name>.tmp<pid>-<n>": the pid, or 0 when the name is not one of ours.
long TemporaryPid(const std::string& name) {
    size_t at = name.rfind(".tmp");
    if (at == std::string::npos || at == 0) return 0;
    size_t i = at + 4, dash = name.find('-', i);
    if (dash == std::string::npos || dash == i || dash + 1 == name.size()) return 0;
    long pid = 0;
    for (size_t k = i; k < dash; ++k) {
        if (name[k] < '0' || name[k] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (name[k] - '0');
    }
    for (size_t k = dash + 1; k < name.size(); ++k)
        if (name[k] < '0' || name[k] > '9') return 0;
    return pid;
}
}  // namespace

int Storage::RemoveStaleTemporaries(const std::string& folder) {
    WaitForWriter();
    std::string top = folder.empty() ? St().root : Resolve(folder);
    std::error_code ec;
    int removed = 0;
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_symlink(ec)) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        long pid = TemporaryPid(it->path().filename().string());
        if (pid <= 0 || pid == long(::getpid())) continue;
        // A write of another running process (a second copy of the game) is left alone.
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM) continue;
        stale.push_back(it->path());
    }
    for (const fs::path& p : stale)
        if (::unlink(p.c_str()) == 0) ++removed;
    return removed;
}
