// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The test clock (test_clock.cpp) held to the table of its cases
// (test_clock_cases.txt), which Node's copy of it (node/fake_clock.cjs) is
// held to as well: each case's settings, calls, log and refusal. Each case
// runs in a child of its own, as the clock keeps its state for the life of
// a program and ends it on a refusal. Prints a TAP line for each case;
// exits 1 if any fails.
//   test_clock_cases TABLE

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_clock.h"

namespace {

constexpr std::int64_t NANOSECONDS_PER_SECOND = 1000000000;

struct clock_case {
    std::string name;
    std::vector<std::string> settings; // NAME=VALUE
    std::vector<std::string> calls;
    std::string log;     // the expected lines, each ending in "\n"
    std::string refusal; // the reason, when the clock must refuse
};

// The table: lines "case NAME" start a case, and in it "set NAME=VALUE",
// "call CALL", "log LINE" and "refuses REASON" follow; "#" starts a
// comment line, and blank lines are nothing.
std::vector<clock_case> read_table(const char *path)
{
    std::ifstream file(path);
    if (!file) {
        (void)std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    std::vector<clock_case> cases;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest =
            space == std::string::npos ? "" : line.substr(space + 1);
        if (word == "case") {
            cases.push_back({rest, {}, {}, {}, {}});
            continue;
        }
        if (cases.empty() || rest.empty()) {
            (void)std::fprintf(stderr,
                               "%s: a line outside a case or empty: %s\n", path,
                               line.c_str());
            std::exit(2);
        }
        clock_case &last = cases.back();
        if (word == "set")
            last.settings.push_back(rest);
        else if (word == "call")
            last.calls.push_back(rest);
        else if (word == "log")
            last.log += rest + "\n";
        else if (word == "refuses")
            last.refusal = rest;
        else {
            (void)std::fprintf(stderr, "%s: a line of no kind: %s\n", path,
                               line.c_str());
            std::exit(2);
        }
    }
    return cases;
}

// Whether the call is the words, then a whole number and nothing else,
// which it gives.
bool amount_after(const std::string &call, const char *words, long long &amount)
{
    const std::size_t length = std::strlen(words);
    if (call.compare(0, length, words) != 0 || call.size() == length)
        return false;
    char *end = nullptr;
    errno = 0;
    amount = std::strtoll(call.c_str() + length, &end, 10);
    return errno == 0 && *end == '\0';
}

[[noreturn]] void make_calls(const std::vector<std::string> &calls)
{
    for (const std::string &call : calls) {
        long long amount = 0;
        if (call == "read realtime")
            (void)test_clock_read(test_clock_id::realtime);
        else if (call == "read monotonic")
            (void)test_clock_read(test_clock_id::monotonic);
        else if (amount_after(call, "sleep for ", amount))
            test_clock_sleep_for(amount);
        else if (amount_after(call, "sleep until-realtime ", amount))
            test_clock_sleep_until(test_clock_id::realtime, amount);
        else if (amount_after(call, "sleep until-monotonic ", amount))
            test_clock_sleep_until(test_clock_id::monotonic, amount);
        else {
            (void)std::fprintf(stderr, "no such call: %s\n", call.c_str());
            std::_Exit(3);
        }
    }
    std::_Exit(0);
}

std::string read_file(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What went wrong with one case, or nothing.
std::string run_case(const clock_case &test, const std::string &folder)
{
    const std::string log = folder + "/log";
    const std::string errors = folder + "/stderr";
    (void)std::remove(log.c_str());
    (void)std::fflush(nullptr);
    const pid_t child = fork();
    if (child == -1)
        return std::string("fork: ") + std::strerror(errno);
    if (child == 0) {
        for (const char *name : {"FAKETIME", "JOKEMSG_CLOCK"})
            (void)unsetenv(name);
        for (const std::string &setting : test.settings) {
            const std::size_t equals = setting.find('=');
            (void)setenv(setting.substr(0, equals).c_str(),
                         setting.substr(equals + 1).c_str(), 1);
        }
        (void)setenv("JOKEMSG_CLOCK_LOG", log.c_str(), 1);
        // The descriptor itself, so that stderr stays unbuffered: the
        // refusal aborts with nothing flushed.
        const int file =
            open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file == -1 || dup2(file, STDERR_FILENO) == -1)
            std::_Exit(4);
        // Only a hang meets this: a case takes a few milliseconds.
        (void)alarm(60);
        make_calls(test.calls);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return std::string("waitpid: ") + std::strerror(errno);
    std::string wrong;
    const std::string said = read_file(errors);
    const std::string ended =
        WIFSIGNALED(status)
            ? "killed by signal " + std::to_string(WTERMSIG(status))
            : "exit " + std::to_string(WEXITSTATUS(status));
    if (test.refusal.empty()) {
        if (ended != "exit 0" || !said.empty())
            wrong += "expected exit 0 and nothing on stderr, got " + ended +
                     " and \"" + said + "\"\n";
    } else {
        const std::string reason = "test clock: " + test.refusal;
        const std::string abort = "killed by signal " + std::to_string(SIGABRT);
        if (ended != abort || said != reason + "\n")
            wrong += "expected " + abort + " and the line \"" + reason +
                     "\" on stderr, got " + ended + " and \"" + said + "\"\n";
    }
    const std::string logged = read_file(log);
    if (logged != test.log)
        wrong += "expected the log:\n" + test.log + "got:\n" + logged;
    return wrong;
}

} // namespace

// A virtual or stepping clock, which every case has, never takes these;
// they are here for a running one.
std::int64_t real_nanoseconds()
{
    timespec now{};
    (void)clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * NANOSECONDS_PER_SECOND +
           now.tv_nsec;
}

void real_sleep(std::int64_t nanoseconds)
{
    timespec time{};
    time.tv_sec = static_cast<time_t>(nanoseconds / NANOSECONDS_PER_SECOND);
    time.tv_nsec = static_cast<long>(nanoseconds % NANOSECONDS_PER_SECOND);
    (void)nanosleep(&time, nullptr);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        (void)std::fprintf(stderr, "usage: test_clock_cases TABLE\n");
        return 2;
    }
    const std::vector<clock_case> cases = read_table(argv[1]);
    char folder[] = "/tmp/jokemsg-test-clock-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    std::printf("1..%zu\n", cases.size());
    int failed = 0;
    int number = 0;
    for (const clock_case &test : cases) {
        const std::string wrong = run_case(test, folder);
        std::printf("%sok %d - the test clock: %s\n",
                    wrong.empty() ? "" : "not ", ++number, test.name.c_str());
        if (!wrong.empty()) {
            ++failed;
            std::istringstream lines(wrong);
            for (std::string line; std::getline(lines, line);)
                std::printf("# %s\n", line.c_str());
        }
    }
    (void)std::remove((std::string(folder) + "/log").c_str());
    (void)std::remove((std::string(folder) + "/stderr").c_str());
    (void)rmdir(folder);
    return failed == 0 ? 0 : 1;
}
