// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Runs a program whose standard output another program has left
// non-blocking, as O_NONBLOCK belongs to the open file that every holder
// of it shares:
//   jokemsg_nonblocking full-pipe SECONDS PROGRAM [ARGUMENT...]
// gives it a pipe that is non-blocking and full when it starts, and reads
// the pipe SECONDS later, to its end: what the program wrote goes to
// standard output. And
//   jokemsg_nonblocking set PROGRAM [ARGUMENT...]
// makes standard output (a terminal, say) non-blocking while the program
// runs, and blocking again after it. Each ends as the program did, or
// with status 125 when it cannot do what it is asked.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuse(const char *what)
{
    (void)std::fprintf(stderr, "jokemsg_nonblocking: %s: %s\n", what,
                       std::strerror(errno));
    _exit(125);
}

pid_t start(char **argv, int output)
{
    const pid_t pid = fork();
    if (pid < 0)
        refuse("fork");
    if (pid == 0) {
        if (output != STDOUT_FILENO &&
            (dup2(output, STDOUT_FILENO) < 0 || close(output) != 0))
            refuse("dup2");
        execvp(argv[0], argv);
        refuse(argv[0]);
    }
    return pid;
}

// The program's status as this one's: a signal that ended it ends this
// one too.
int ended_as(int status)
{
    if (WIFSIGNALED(status)) {
        (void)std::signal(WTERMSIG(status), SIG_DFL);
        (void)std::raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

// Writes pieces of filler until the pipe takes no more.
std::size_t fill_with(int pipe_end, std::size_t piece)
{
    static char filler[4096];
    std::memset(filler, 'F', sizeof filler);
    std::size_t filled = 0;
    ssize_t written = 0;
    while ((written = write(pipe_end, filler, piece)) > 0)
        filled += static_cast<std::size_t>(written);
    if (errno != EAGAIN)
        refuse("filling the pipe");
    return filled;
}

int full_pipe(long seconds, char **argv)
{
    int ends[2];
    if (pipe(ends) != 0)
        refuse("pipe");
    if (fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0)
        refuse("O_NONBLOCK");
    // Pages first, then single bytes into the last one's room.
    std::size_t filler = fill_with(ends[1], 4096);
    filler += fill_with(ends[1], 1);
    const pid_t pid = start(argv, ends[1]);
    close(ends[1]);
    const timespec delay{static_cast<time_t>(seconds), 0};
    while (nanosleep(&delay, nullptr) != 0 && errno == EINTR) {
    }
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(ends[0], buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            refuse("reading the pipe");
        }
        const char *at = buffer;
        for (; filler > 0 && at < buffer + got; ++at, --filler)
            if (*at != 'F') {
                errno = EILSEQ;
                refuse("the filler came back changed");
            }
        const auto rest = static_cast<std::size_t>(buffer + got - at);
        if (rest > 0 && std::fwrite(at, 1, rest, stdout) != rest)
            refuse("writing what came");
    }
    if (std::fflush(stdout) != 0)
        refuse("writing what came");
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        refuse("waiting for the program");
    return ended_as(status);
}

int set_nonblocking(char **argv)
{
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0 || fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) != 0)
        refuse("O_NONBLOCK");
    const pid_t pid = start(argv, STDOUT_FILENO);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        refuse("waiting for the program");
    // The shell shares the terminal's open file, and is left as it was.
    (void)fcntl(STDOUT_FILENO, F_SETFL, flags);
    return ended_as(status);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 3 && std::strcmp(argv[1], "full-pipe") == 0)
        return full_pipe(std::strtol(argv[2], nullptr, 10), argv + 3);
    if (argc > 2 && std::strcmp(argv[1], "set") == 0)
        return set_nonblocking(argv + 2);
    (void)std::fprintf(stderr, "usage: jokemsg_nonblocking full-pipe SECONDS "
                               "PROGRAM [ARGUMENT...]\n"
                               "       jokemsg_nonblocking set PROGRAM "
                               "[ARGUMENT...]\n");
    return 2;
}
