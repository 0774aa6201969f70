#pragma once
// Runs some of a test in a child process: to kill it at will, or to run it
// as an ordinary user. Root ignores file and folder permissions, so a test of
// what an unreadable file or a read-only folder does drops root's rights in
// the child (it becomes "nobody"); run by anyone else it runs as it is.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// The exit status of a child that cannot run as an ordinary user (root's
// rights cannot be dropped, or what it needs is closed to it); it says why
// in its report, and the test skips.
constexpr int kCannotRunAsOrdinaryUser = 125;

struct ChildResult {
    bool exited = false;  // false: ended by a signal
    int status = -1;      // exit status, or the signal's number
    std::string output;   // what the child wrote to its output pipe
    std::string stopped;  // why the parent killed it (limits below), or ""
};

// What a child that may hang or read without end is allowed: past either
// limit it is killed with SIGKILL.
struct ChildLimits {
    double seconds = 60.0;
    long max_resident_mb = 1024;
};

// Forks; the child runs body with a file descriptor to write its report to,
// and exits with body's return value. The parent waits and collects.
ChildResult run_in_child(const std::function<int(int report_fd)>& body, bool as_ordinary_user = false);
// The same, with the child held to the limits.
ChildResult run_in_child(const std::function<int(int report_fd)>& body, const ChildLimits& limits,
                         bool as_ordinary_user = false);

// Starts body in a child without waiting: its pid, and in *report_fd the read
// end of its report pipe (the caller closes it). -1 when fork fails.
pid_t start_child(const std::function<int(int report_fd)>& body, int* report_fd, bool as_ordinary_user = false);

// In a child: runs the program args[0] with args in place of the process.
// Returns 127 only when it cannot be started.
int exec_program(const std::vector<std::string>& args);

// Where a program run below reads and writes, each a file's path: its
// standard input (empty: it reads nothing), output and errors (empty: the
// child's report, ChildResult::output). No shell comes between: the
// arguments reach the program as they are.
struct ProgramStreams {
    std::string input;
    std::string output;
    std::string error;
};

// In a child: points the standard streams at the files given, or at the
// report, then runs the program as exec_program does. Returns 126 when a
// file cannot be opened.
int exec_program(const std::vector<std::string>& args, const ProgramStreams& streams, int report_fd);

// Runs the program in a child and waits for it.
ChildResult run_program(const std::vector<std::string>& args, const ProgramStreams& streams = {});
// The same, with the child held to the limits.
ChildResult run_program(const std::vector<std::string>& args, const ProgramStreams& streams, const ChildLimits& limits);
// Starts it without waiting: its pid (reap it with waitpid), -1 when fork
// fails. Its report goes nowhere, so give it files for what it writes.
pid_t start_program(const std::vector<std::string>& args, const ProgramStreams& streams);

// Reads what is left in a pipe up to its end.
std::string read_to_end(int fd);

// Writes all of text to fd; false when it could not.
bool write_report(int fd, const std::string& text);

// As root: the user and group a child drops to ("nobody"); otherwise the
// caller's own. Files a child must reach are made readable or writable for it.
uid_t ordinary_uid();
gid_t ordinary_gid();
