// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Runs a program whose clock the system refuses, as a sandbox's filter
// refuses it where the vDSO cannot serve the clock, or answers with
// success and no time:
//   jokemsg_no_vdso [--count FILE] [--monotonic] ANSWER PROGRAM [ARGUMENT...]
// ANSWER is EPERM, ENOSYS, EINTR, EIO, EAGAIN or ENOMEM, and every clock
// call then fails with it, through a seccomp filter; or 0, and every clock
// call then answers 0 without writing the time. With --monotonic, only the
// calls that read CLOCK_MONOTONIC do so, and the realtime clock answers. With
// --count, the program's system calls from its exec on are counted, each name's
// total written to FILE as "NAME COUNT" lines when it ends: strace cannot
// follow a program that this launcher already traces. Neither a filter nor a
// tracer sees a clock read that the vDSO serves, so the vDSO is hidden
// from the C library: stopped right after its exec, the program's
// auxiliary vector has its AT_SYSINFO_EHDR entry turned into AT_IGNORE,
// and the C library falls back to system calls. Ends as the program did.
// Linux only; the program may be 32 or 64 bits.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include <elf.h>
#include <fcntl.h>
#include <seccomp.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuse(const char *what)
{
    (void)std::fprintf(stderr, "jokemsg_no_vdso: %s: %s\n", what,
                       std::strerror(errno));
    _exit(125);
}

// The error of the answer's name, 0 for an answer of 0, -1 for no answer.
int error_named(const char *name)
{
    if (std::strcmp(name, "0") == 0)
        return 0;
    const struct {
        const char *name;
        int error;
    } errors[] = {{"EPERM", EPERM}, {"ENOSYS", ENOSYS}, {"EINTR", EINTR},
                  {"EIO", EIO},     {"EAGAIN", EAGAIN}, {"ENOMEM", ENOMEM}};
    for (const auto &e : errors)
        if (std::strcmp(e.name, name) == 0)
            return e.error;
    return -1;
}

// Every call that reads the clock, or only those that read the monotonic
// one, in the native processor's numbering and the 32-bit one's, where
// this machine runs both.
void refuse_the_clock(int error, bool monotonic_only)
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr)
        refuse("seccomp_init");
    if (seccomp_arch_native() == SCMP_ARCH_X86_64)
        (void)seccomp_arch_add(filter, SCMP_ARCH_X86);
    int rules = 0;
    for (const char *call :
         {"clock_gettime", "clock_gettime64", "gettimeofday", "time"}) {
        const int number = seccomp_syscall_resolve_name(call);
        if (number == __NR_SCMP_ERROR)
            continue;
        // Only clock_gettime takes the clock's name, as its first argument.
        const bool named = std::strncmp(call, "clock_", 6) == 0;
        if (monotonic_only && !named)
            continue;
        // The comparison spelt out: seccomp.h's SCMP_A0 is a C compound
        // literal, which C++ does not have.
        scmp_arg_cmp the_monotonic_clock{};
        the_monotonic_clock.arg = 0;
        the_monotonic_clock.op = SCMP_CMP_EQ;
        the_monotonic_clock.datum_a = CLOCK_MONOTONIC;
        the_monotonic_clock.datum_b = 0;
        const int added =
            monotonic_only
                ? seccomp_rule_add_array(filter, SCMP_ACT_ERRNO(error), number,
                                         1, &the_monotonic_clock)
                : seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), number, 0);
        if (added == 0)
            ++rules;
    }
    if (rules == 0) {
        errno = ENOSYS;
        refuse("the seccomp filter: no clock call known here");
    }
    // seccomp_load answers with the negated error; errno is not set.
    const int loaded = seccomp_load(filter);
    if (loaded != 0) {
        errno = -loaded;
        refuse("the seccomp filter");
    }
    seccomp_release(filter);
}

// The stopped program's memory, read and written as its tracer may.
struct memory {
    int file;
    unsigned width; // of a word: 4 or 8 bytes
};

std::uint64_t word_at(const memory &m, std::uint64_t address)
{
    std::uint64_t word = 0;
    if (pread(m.file, &word, m.width, static_cast<off_t>(address)) !=
        static_cast<ssize_t>(m.width))
        refuse("reading the program's stack");
    return word; // little-endian: the low bytes are the word
}

// The address of argc: the start of the stack, as /proc/PID/stat gives it.
std::uint64_t stack_start(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE *file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        refuse(path.c_str());
    char text[1024] = {};
    const std::size_t size = std::fread(text, 1, sizeof text - 1, file);
    (void)std::fclose(file);
    // The name, field 2, is in parentheses and may hold spaces.
    const char *field = std::strrchr(text, ')');
    if (size == 0 || field == nullptr)
        refuse(path.c_str());
    // Field 28 is the 26th after the name.
    for (int skipped = 0; skipped < 26 && field != nullptr; ++skipped)
        field = std::strchr(field + 1, ' ');
    char *end = nullptr;
    errno = 0;
    const unsigned long long start =
        field == nullptr ? 0 : std::strtoull(field, &end, 10);
    if (field == nullptr || end == field || errno != 0)
        refuse("no start of the stack in /proc/PID/stat");
    return start;
}

unsigned word_width(const char *program)
{
    unsigned char ident[EI_NIDENT] = {};
    const int file = open(program, O_RDONLY);
    if (file < 0 || read(file, ident, sizeof ident) != EI_NIDENT)
        refuse(program);
    close(file);
    return ident[EI_CLASS] == ELFCLASS32 ? 4 : 8;
}

// Past argc, the arguments and the environment to the auxiliary vector,
// where AT_SYSINFO_EHDR becomes AT_IGNORE.
void hide_vdso(pid_t pid, unsigned width)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/mem";
    const memory m{open(path.c_str(), O_RDWR), width};
    if (m.file < 0)
        refuse(path.c_str());
    std::uint64_t at = stack_start(pid);
    at += (word_at(m, at) + 2) * width; // argc, the arguments, their NULL
    while (word_at(m, at) != 0)
        at += width;
    at += width;
    for (std::uint64_t type; (type = word_at(m, at)) != AT_NULL;
         at += 2 * std::uint64_t{width}) {
        if (type != AT_SYSINFO_EHDR)
            continue;
        const std::uint64_t ignore = AT_IGNORE;
        if (pwrite(m.file, &ignore, width, static_cast<off_t>(at)) !=
            static_cast<ssize_t>(width))
            refuse("writing the auxiliary vector");
        close(m.file);
        return;
    }
    errno = ENOENT;
    refuse("no AT_SYSINFO_EHDR in the auxiliary vector");
}

// Follows the program from one system call to the next until it ends,
// counting each call once, at its entry, by the name its processor's
// numbering gives it (a 32-bit program's are the 32-bit ones). Signals
// reach it as they would untraced.
int count_calls(pid_t pid, const char *file)
{
    if (ptrace(PTRACE_SETOPTIONS, pid, nullptr,
               PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
        refuse("PTRACE_SETOPTIONS");
    std::map<std::string, long> counts;
    int status = 0;
    int signal = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0)
            refuse("PTRACE_SYSCALL");
        signal = 0;
        if (waitpid(pid, &status, 0) != pid)
            refuse("waiting for the program");
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        // This request takes the size of its answer in place of an address.
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid,
                   // NOLINTNEXTLINE(performance-no-int-to-ptr)
                   reinterpret_cast<void *>(sizeof info), &info) <= 0)
            refuse("PTRACE_GET_SYSCALL_INFO");
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        char *name = seccomp_syscall_resolve_num_arch(
            info.arch, static_cast<int>(info.entry.nr));
        ++counts[name != nullptr ? name : std::to_string(info.entry.nr)];
        std::free(name);
    }
    std::FILE *out = std::fopen(file, "w");
    if (out == nullptr)
        refuse(file);
    for (const auto &count : counts)
        (void)std::fprintf(out, "%s %ld\n", count.first.c_str(), count.second);
    if (std::fclose(out) != 0)
        refuse(file);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    const char *count_file = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "--count") == 0) {
        count_file = argv[2];
        argc -= 2;
        argv += 2;
    }
    const bool monotonic_only =
        argc > 1 && std::strcmp(argv[1], "--monotonic") == 0;
    if (monotonic_only) {
        --argc;
        ++argv;
    }
    const int error = argc > 2 ? error_named(argv[1]) : -1;
    if (error < 0) {
        (void)std::fprintf(stderr, "usage: jokemsg_no_vdso [--count FILE] "
                                   "[--monotonic] "
                                   "EPERM|ENOSYS|EINTR|EIO|EAGAIN|ENOMEM|0 "
                                   "PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const unsigned width = word_width(argv[2]);
    const pid_t pid = fork();
    if (pid < 0)
        refuse("fork");
    if (pid == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            refuse("PTRACE_TRACEME");
        refuse_the_clock(error, monotonic_only);
        execv(argv[2], argv + 2);
        refuse(argv[2]);
    }
    // The exec stops the program before its first instruction.
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
        refuse("waiting for the exec");
    hide_vdso(pid, width);
    if (count_file != nullptr) {
        status = count_calls(pid, count_file);
    } else {
        if (ptrace(PTRACE_DETACH, pid, nullptr, nullptr) != 0)
            refuse("PTRACE_DETACH");
        if (waitpid(pid, &status, 0) != pid)
            refuse("waiting for the program");
    }
    if (WIFSIGNALED(status)) {
        (void)std::signal(WTERMSIG(status), SIG_DFL);
        (void)std::raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}
