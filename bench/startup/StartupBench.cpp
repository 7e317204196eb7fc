// Start-up of the switchback program, timed from outside: the time from starting the process to
// the log line of the splash's first frame ("frame splash: 0"), and to the main screen's first
// frame (the frame after "load scene MainScreen", which is logged at the end of the splash's last
// frame). Targets on a desktop: 100 ms to the splash, 3.2 s to the main screen in a window run,
// which is paced in real time (the splash itself takes 3 s).
//
// Headless and offscreen runs use a fixed step and run as fast as they can: there the second
// number is the cost of computing (and, offscreen, drawing) the splash's 3 s, not its length.
// The window run needs a display (DISPLAY, e.g. under xvfb-run); without one it is skipped.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct StartTimes {
    double splash = -1;      ///< seconds to "frame splash: 0"
    double mainScreen = -1;  ///< seconds to the main screen's first frame
    double exit = -1;        ///< seconds to the process's exit
    int exitCode = -1;
    std::string error;
};

enum class Mode { Headless, Offscreen, Window };

std::string TempDir() {
    static std::mt19937_64 rng{std::random_device{}()};
    fs::path d = fs::temp_directory_path() / ("switchback-startup-" + std::to_string(rng()));
    fs::create_directories(d);
    return d.string();
}

StartTimes RunOnce(Mode mode, const std::string& dir) {
    StartTimes t;
    std::string script = dir + "/start.script";
    // One frame of the main screen after it loads, then quit.
    std::ofstream(script) << "wait-log load scene MainScreen 20\nframes 1\nquit\n";
    std::vector<std::string> args = {
        SWITCHBACK_PROGRAM, "--resources", SWITCHBACK_RESOURCES_DIR, "--data-dir", dir + "/data", "--seed", "7",
        "--script",         script};
    if (mode == Mode::Headless) args.push_back("--headless");
    if (mode == Mode::Offscreen) args.push_back("--offscreen");

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("SDL_VIDEODRIVER=", 0) == 0 || v.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
        env.push_back(v);
    }
    env.push_back("SDL_AUDIODRIVER=dummy");
    if (mode != Mode::Window) env.push_back("SDL_VIDEODRIVER=offscreen");

    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipefd[2];
    if (pipe(pipefd) != 0) {
        t.error = "pipe failed";
        return t;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    pid_t pid = 0;
    Clock::time_point start = Clock::now();
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        t.error = "could not start " + std::string(argv[0]);
        return t;
    }

    auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::string pending;
    double loadedAt = -1;
    char buf[8192];
    for (;;) {
        pollfd p{pipefd[0], POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) {
            t.error = "no output for 30 s";
            kill(pid, SIGKILL);
            break;
        }
        ssize_t n = read(pipefd[0], buf, sizeof buf);
        if (n <= 0) break;
        double now = since();
        pending.append(buf, size_t(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            std::string line = pending.substr(0, nl);
            if (t.splash < 0 && line == "frame splash: 0") t.splash = now;
            if (loadedAt < 0 && line == "load scene MainScreen") loadedAt = now;
        }
    }
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    t.exit = since();
    t.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The main screen's first frame is the one frame the script runs after the load; it ends
    // before the quit, so between the load line and the exit. Take its end as the load line plus
    // one frame's share of that span (the rest is the program's shut-down).
    if (loadedAt >= 0) t.mainScreen = loadedAt + std::min(1.0 / 60, t.exit - loadedAt);
    if (t.error.empty() && t.exitCode != 0) t.error = "exit code " + std::to_string(t.exitCode);
    if (t.error.empty() && (t.splash < 0 || loadedAt < 0)) t.error = "the splash or the main screen never came";
    return t;
}

void BM_Startup(benchmark::State& state, Mode mode) {
    if (mode == Mode::Window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run for the window run)");
        for (auto _ : state) {}
        return;
    }
    std::string dir = TempDir();
    double splash = 0, title = 0, worstSplash = 0, worstTitle = 0;
    int runs = 0;
    for (auto _ : state) {
        fs::remove_all(dir + "/data");  // a new player every run
        StartTimes t = RunOnce(mode, dir);
        if (!t.error.empty()) {
            state.SkipWithError(t.error.c_str());
            break;
        }
        state.SetIterationTime(t.mainScreen);
        splash += t.splash;
        title += t.mainScreen;
        worstSplash = std::max(worstSplash, t.splash);
        worstTitle = std::max(worstTitle, t.mainScreen);
        ++runs;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (runs == 0) return;
    state.counters["splash_ms"] = 1000 * splash / runs;
    state.counters["splash_worst_ms"] = 1000 * worstSplash;
    state.counters["title_ms"] = 1000 * title / runs;
    state.counters["title_worst_ms"] = 1000 * worstTitle;
}
}  // namespace

BENCHMARK_CAPTURE(BM_Startup, headless, Mode::Headless)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, offscreen, Mode::Offscreen)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, window, Mode::Window)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
