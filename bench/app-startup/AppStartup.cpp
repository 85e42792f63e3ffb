// Time from exec to the application's first window mapped, for one or more builds of the
// application started in turn (A/B), each with fresh settings of its own. Prints the median per
// program. The island's panel is the first window with the process's _NET_WM_PID that it maps. Needs an X server
// without a window manager and a session bus of its own (run.sh starts both).
//   brimvale-bench-app-startup <runs> <program>...
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto mapTimeout = std::chrono::seconds(30);
constexpr auto quitTimeout = std::chrono::seconds(10);

// Creates the atom if no client has used the name yet; XCB_ATOM_NONE when the server gives no
// reply.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Reads one 32-bit item. Gives nothing when the window is already gone, has no such property, or
// holds it in another format, so such windows are passed over.
std::optional<pid_t> windowProcess(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<pid_t> pid;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        pid = pid_t(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

// The child never returns from here: it becomes the program, or exits with 127 when exec fails,
// which measure() then notices as a program that ended early.
pid_t start(const std::string& program, const std::string& home)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        // These folders belong to one program, so its settings mix neither with the user's nor
        // with those of the other builds.
        const std::string folder = home + "/" + name;
        ::setenv(name, folder.c_str(), 1);
    }
    // The program's own output would otherwise mix with the printed results.
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// Asks with SIGTERM, looks every 10 ms for up to 10 s, then kills. The process is reaped on both
// paths, so it no longer runs beside the next start.
void stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + quitTimeout;
    while (Clock::now() < deadline) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        ::usleep(10'000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Milliseconds from just before exec to the first window of the started process being mapped.
std::optional<double> measure(xcb_connection_t* connection, xcb_atom_t pidAtom, const std::string& program,
                              const std::string& home)
{
    // Taken before the fork, so the figure includes the fork and the child's setup.
    const Clock::time_point begin = Clock::now();
    const pid_t pid = start(program, home);
    std::optional<double> milliseconds;
    const auto deadline = begin + mapTimeout;
    while (!milliseconds && Clock::now() < deadline) {
        // waitpid has reaped the process here, so this returns without stop(): the PID is no
        // longer ours to signal.
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s ended before it showed a window\n", program.c_str());
            return std::nullopt;
        }
        // Wakes as soon as the server sends something, and after 50 ms at the latest to look at
        // the child and the deadline again.
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&descriptor, 1, 50);
        // Drains the queue completely, even after a match. Waiting for the reply in windowProcess
        // can move further events into xcb's own queue, where poll() on the descriptor would not
        // see them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            // Read before the property is asked for, so that round trip is not part of the
            // measured time.
            const Clock::time_point now = Clock::now();
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !milliseconds) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                // Windows of other processes are mapped under the root too, such as a late one
                // from the previous start; the PID tells them apart.
                if (windowProcess(connection, map->window, pidAtom) == pid)
                    milliseconds = std::chrono::duration<double, std::milli>(now - begin).count();
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) {
            std::fputs("Lost the X server\n", stderr);
            break;
        }
    }
    // Reached with a time, after the 30 s limit or after losing the server; in the last two cases
    // the result is empty.
    stop(pid);
    return milliseconds;
}

// Sorts its own copy. Needs at least one value, which main ensures by refusing fewer than one run.
// An even count gives the mean of the middle two: 400, 410, 420, 500 give 415.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: brimvale-bench-app-startup <runs> <program>...\n", stderr);
        return 2;
    }
    // Text that is not a number becomes 0 and is refused by the check below.
    const int runs = std::atoi(argv[1]);
    if (runs < 1) {
        std::fputs("runs must be at least 1\n", stderr);
        return 2;
    }
    std::vector<std::string> programs(argv + 2, argv + argc);

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("Cannot reach the X server\n", stderr);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Reports the mapping of the root's direct children. Without a window manager the
    // application's top-level windows stay direct children, so they are seen here.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // Waiting for this reply also sends out the event selection above, so it is in force before
    // the first program starts.
    const xcb_atom_t pidAtom = internAtom(connection, "_NET_WM_PID");

    // mkdtemp writes the final name into this array, and home points into it.
    char homeTemplate[] = "/tmp/brimvale-startup-XXXXXX";
    const char* home = ::mkdtemp(homeTemplate);
    if (!home) {
        std::perror("mkdtemp");
        return 1;
    }

    std::vector<std::vector<double>> times(programs.size());
    // One unmeasured start each first: it writes the fresh settings and warms the file cache.
    for (int run = -1; run < runs; ++run) {
        // The programs take turns within each run: two programs and 3 runs give A B four times,
        // the first pair unmeasured. A slow change in the machine's load then touches both alike.
        for (std::size_t index = 0; index < programs.size(); ++index) {
            // Named by position, so the same program given twice still gets two sets of settings.
            // The folder is kept between runs.
            const std::string programHome = std::string(home) + "/" + std::to_string(index);
            const std::optional<double> milliseconds = measure(connection, pidAtom, programs[index], programHome);
            // One failed start ends the whole comparison, without printing any medians.
            if (!milliseconds) {
                std::filesystem::remove_all(home);
                return 1;
            }
            if (run >= 0)
                times[index].push_back(*milliseconds);
        }
    }
    for (std::size_t index = 0; index < programs.size(); ++index)
        std::printf("%-60s median %.1f ms over %d starts (min %.1f, max %.1f)\n", programs[index].c_str(),
                    median(times[index]), runs, *std::min_element(times[index].begin(), times[index].end()),
                    *std::max_element(times[index].begin(), times[index].end()));
    std::filesystem::remove_all(home);
    return 0;
}
