/*
 * Runs a function or a program in a forked child and gathers what it writes to a pipe, how it
 * ended and whether a limit stopped it. start_child forks and gives the parent the pipe's read
 * end; run_in_child then alternates between reading that pipe, polling for the child's exit and
 * checking the limits. The program variants use the same path with a body that redirects the
 * standard streams and execs. Only start_program returns without waiting, which leaves the caller
 * to reap the pid.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

namespace {

// Stands in for both the user and the group id when the password database has no "nobody".
constexpr uid_t kNobody = 65534;

// The order matters: once the user id is given up, the process may no longer change its groups,
// and ordinary_gid() would return the current group instead of nobody's. A failure leaves errno
// for the caller's message.
bool drop_root() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(ordinary_gid()) == 0 && ::setuid(ordinary_uid()) == 0 &&
           ::geteuid() != 0;
}

// The child's resident memory in MiB, from /proc; 0 when it cannot be read.
long resident_mb(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    // The file counts pages: with 4096-byte pages, 25600 resident pages give 25600 * 4 / 1024 =
    // 100 MiB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

}  // namespace

uid_t ordinary_uid() {
    if (::geteuid() != 0) return ::geteuid();
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : kNobody;
}

gid_t ordinary_gid() {
    if (::geteuid() != 0) return ::getegid();
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_gid : kNobody;
}

// A pipe may accept only part of the text, so each round continues from what is already written,
// and an interrupted call is retried. Empty text succeeds without a write.
bool write_report(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Returns only when the exec fails, and 127 then becomes the child's exit status. The first
// argument must be a path, because execv does not search PATH.
int exec_program(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    return 127;
}

// Meant for the child, since it replaces the process's own standard streams. No input path means
// /dev/null; an output or error stream without a path goes to the report pipe, so the two mix
// there in the order written. A stream that cannot be opened gives 126.
int exec_program(const std::vector<std::string>& args, const ProgramStreams& streams, int report_fd) {
    const int input = ::open(streams.input.empty() ? "/dev/null" : streams.input.c_str(), O_RDONLY);
    if (input < 0) return 126;
    ::dup2(input, 0);
    const std::string* outputs[] = {&streams.output, &streams.error};
    for (int i = 0; i < 2; ++i) {
        const std::string& path = *outputs[i];
        const int fd = path.empty() ? report_fd : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return 126;
        ::dup2(fd, i + 1);
    }
    return exec_program(args);
}

ChildResult run_program(const std::vector<std::string>& args, const ProgramStreams& streams) {
    return run_in_child([&](int report) { return exec_program(args, streams, report); });
}

ChildResult run_program(const std::vector<std::string>& args, const ProgramStreams& streams,
                        const ChildLimits& limits) {
    return run_in_child([&](int report) { return exec_program(args, streams, report); }, limits);
}

// The pipe's read end is closed at once, so output without a path is not collected and writing it
// meets a broken pipe. Returns -1 when no child was started.
pid_t start_program(const std::vector<std::string>& args, const ProgramStreams& streams) {
    int report = -1;
    const pid_t pid = start_child([&](int fd) { return exec_program(args, streams, fd); }, &report);
    if (report >= 0) ::close(report);
    return pid;
}

// Ends when every copy of the write end is closed; a read error also ends it, keeping the text so
// far.
std::string read_to_end(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// On success the caller owns both the pid and *report_fd; on failure *report_fd is left untouched.
// The body's return value becomes the exit status.
pid_t start_child(const std::function<int(int)>& body, int* report_fd, bool as_ordinary_user) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return -1;
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return -1;
    }
    if (pid == 0) {
        ::close(pipe_fds[0]);
        int status = kCannotRunAsOrdinaryUser;
        if (!as_ordinary_user || drop_root())
            status = body(pipe_fds[1]);
        else
            write_report(pipe_fds[1], std::string("cannot drop root: ") + std::strerror(errno));
        ::close(pipe_fds[1]);
        // No atexit handlers and no test framework teardown in the child.
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(pipe_fds[1]);
    *report_fd = pipe_fds[0];
    return pid;
}

ChildResult run_in_child(const std::function<int(int)>& body, bool as_ordinary_user) {
    // Limits too large to be reached in practice, so one loop serves both overloads.
    return run_in_child(body, ChildLimits{1e12, std::numeric_limits<long>::max()}, as_ordinary_user);
}

ChildResult run_in_child(const std::function<int(int)>& body, const ChildLimits& limits, bool as_ordinary_user) {
    ChildResult result;
    int fd = -1;
    const pid_t pid = start_child(body, &fd, as_ordinary_user);
    if (pid < 0) {
        result.output = std::string("fork: ") + std::strerror(errno);
        return result;
    }
    const auto start = std::chrono::steady_clock::now();
    bool open = true;
    int raw = 0;
    for (;;) {
        // Reading while the child runs keeps a full pipe from blocking it, and the 2 ms timeout
        // lets the limits be checked while it is silent. A child that closes the pipe but runs on
        // is paced by the sleep instead.
        if (open) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 2) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0)
                    result.output.append(buffer, static_cast<std::size_t>(n));
                else if (n == 0 || errno != EINTR)
                    open = false;
            }
        } else {
            ::usleep(2000);
        }
        const pid_t done = ::waitpid(pid, &raw, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return result;
        if (!result.stopped.empty()) continue;  // killed: waits to reap it
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long memory = resident_mb(pid);
        // Time is tested first, so it is the reason given when both limits are passed. The message
        // drops fractions: 2.5 reads "2 s".
        if (seconds > limits.seconds) {
            result.stopped = "still running after " + std::to_string(static_cast<int>(limits.seconds)) + " s";
        } else if (memory > limits.max_resident_mb) {
            result.stopped = "grew to " + std::to_string(memory) + " MiB of memory";
        }
        if (!result.stopped.empty()) ::kill(pid, SIGKILL);
    }
    // The child can exit with output still in the pipe, which is collected here.
    if (open) result.output += read_to_end(fd);
    ::close(fd);
    result.exited = WIFEXITED(raw);
    // An exit code or a signal number, told apart by exited: a child killed over a limit reports
    // SIGKILL, unless it ended by itself just before the signal.
    result.status = result.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
    return result;
}
