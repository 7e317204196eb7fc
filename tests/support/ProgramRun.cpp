/*
 * Runs a program through the shell, drains its output until the pipe closes, then gathers exit
 * code, output and log lines into a ProgramRun that Find can search.
 */
#include "tests/support/ProgramRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

long ProgramRun::Find(const std::string& text, long from) const {
    for (size_t i = size_t(from < 0 ? 0 : from); i < log.size(); ++i)
        if (log[i].find(text) != std::string::npos) return long(i);
    return -1;
}

std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ProgramRun RunProgram(const std::string& program, const std::string& dataDir, const std::string& logFile,
                      const std::string& args) {
    ProgramRun r;
    std::error_code ec;
    // Without this, a run that writes no log would be given the lines of an earlier one.
    std::filesystem::remove(logFile, ec);
    std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" + program + "' --resources '" +
        std::string(SWITCHBACK_RESOURCES_DIR) + "' --data-dir '" + dataDir + "' --log '" + logFile + "' --seed 7 " +
        args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    // WEXITSTATUS has meaning only after a normal exit; any other end gives -1, the same value as
    // when popen fails.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(ReadFileText(logFile));
    for (std::string l; std::getline(lines, l);) r.log.push_back(l);
    return r;
}
