// Listens on TCP ports as told, prints "ready <port>..." and waits to be killed.
//
//     port-listener [--processes N] [--each K] [--ignore-term] GROUP...
//
// A GROUP is addresses joined by '+' ("127.0.0.1+::1", "*", "::1") that share one port, the
// first given by the system. Each of N processes (this one and N-1 children, in this one's
// process group) listens on K ports per group. Only this process prints; it prints once every
// child is listening. --ignore-term makes every process ignore SIGTERM.
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int listenOn(const std::string& address, int port)
{
    const bool v6 = address.find(':') != std::string::npos;
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (v6) {
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(uint16_t(port));
        ::inet_pton(AF_INET6, address.c_str(), &a->sin6_addr);
        length = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(uint16_t(port));
        if (address == "*")
            a->sin_addr.s_addr = htonl(INADDR_ANY);
        else
            ::inet_pton(AF_INET, address.c_str(), &a->sin_addr);
        length = sizeof *a;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length);
    return v6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port)
              : ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
}

std::vector<std::string> split(const std::string& group)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t plus; (plus = group.find('+', start)) != std::string::npos; start = plus + 1)
        parts.push_back(group.substr(start, plus - start));
    parts.push_back(group.substr(start));
    return parts;
}

// One port for every address of the group; another try when a later address has it taken.
int listenOnGroup(const std::vector<std::string>& addresses)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int port = listenOn(addresses[0], 0);
        if (port < 0)
            return -1;
        bool all = true;
        for (size_t i = 1; i < addresses.size() && all; ++i)
            all = listenOn(addresses[i], port) >= 0;
        if (all)
            return port;
    }
    return -1;
}

std::vector<int> listenAll(const std::vector<std::string>& groups, int each)
{
    std::vector<int> ports;
    for (int k = 0; k < each; ++k) {
        for (const std::string& group : groups) {
            const int port = listenOnGroup(split(group));
            if (port < 0) {
                std::perror("port-listener");
                std::exit(1);
            }
            ports.push_back(port);
        }
    }
    return ports;
}

} // namespace

int main(int argc, char** argv)
{
    int processes = 1;
    int each = 1;
    std::vector<std::string> groups;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--processes" && i + 1 < argc)
            processes = std::atoi(argv[++i]);
        else if (arg == "--each" && i + 1 < argc)
            each = std::atoi(argv[++i]);
        else if (arg == "--ignore-term")
            ::signal(SIGTERM, SIG_IGN);
        else
            groups.push_back(arg);
    }
    if (groups.empty() || processes < 1 || each < 1) {
        std::fprintf(stderr, "usage: port-listener [--processes N] [--each K] GROUP...\n");
        return 2;
    }
    for (int p = 1; p < processes; ++p) {
        int ready[2];
        if (::pipe(ready) != 0)
            return 1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            listenAll(groups, each);
            ::write(ready[1], "1", 1);
            ::close(ready[1]);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        if (child < 0 || ::read(ready[0], &byte, 1) != 1)
            return 1;
        ::close(ready[0]);
    }
    const std::vector<int> ports = listenAll(groups, each);
    std::string line = "ready";
    for (const int port : ports)
        line += ' ' + std::to_string(port);
    line += '\n';
    ::write(STDOUT_FILENO, line.data(), line.size());
    for (;;)
        ::pause();
}
