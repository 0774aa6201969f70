/*
 * Forks a child joined to the parent by a pipe, gives up root in it when asked, and runs the body
 * there. run_in_child() builds on start_child(): it reads the report to its end, then waits for
 * the child and sorts a normal exit from a signal.
 */
#include "tests/support/child_process.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uid_t kNobody = 65534;

bool drop_root() {
    if (::geteuid() != 0) return true;
    // Groups go first, since a process that has given up root may no longer change them. Each id
    // is looked up while the effective user is still root; afterwards ordinary_uid() would just
    // return the current one.
    return ::setgroups(0, nullptr) == 0 && ::setgid(ordinary_gid()) == 0 && ::setuid(ordinary_uid()) == 0 &&
           ::geteuid() != 0;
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

bool write_report(int fd, const std::string& text) {
    std::size_t done = 0;
    // A write may take only part of the text, so each round goes on from done.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string read_to_end(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file and a failed read both stop here, and the text read so far is returned.
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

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
        if (!as_ordinary_user || drop_root()) status = body(pipe_fds[1]);
        else write_report(pipe_fds[1], std::string("cannot drop root: ") + std::strerror(errno));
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
    ChildResult result;
    int fd = -1;
    const pid_t pid = start_child(body, &fd, as_ordinary_user);
    if (pid < 0) {
        result.output = std::string("fork: ") + std::strerror(errno);
        return result;
    }
    // Read before waiting: a child with more to say than the pipe holds would block, and the
    // parent would wait for it forever.
    result.output = read_to_end(fd);
    ::close(fd);
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    result.exited = WIFEXITED(raw);
    result.status = result.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
    return result;
}
