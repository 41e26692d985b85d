// A second program of the family written from the wire protocol's description alone: plain POSIX
// sockets, no Qt and no code of our ipc module. It stands in for a foreign target (such as the catalogue
// program) and for a foreign relay, so the tests show that both sides interoperate with it.
//
//   raw_peer target NAME BEHAVIOUR RECORD   hold NAME's mutex, serve <runtime>/NAME.<pid>; BEHAVIOUR:
//                                           ok, refuse (reply 1 to a list), three-lines (identity of
//                                           three lines), silent (never answer a query); every list
//                                           text received is appended to RECORD, one per line
//   raw_peer query NAME                     query every NAME socket, print each identity (one line,
//                                           CR and LF shown as \r \n) and each query reply
//   raw_peer restore NAME                   send both restore forms to every NAME socket, print replies
//   raw_peer send-list NAME FILE...         act as a relay: query, take the first identity, send the
//                                           quoted list to its handle, print "reply N" (or "no reply")
//   raw_peer send-bytes PATH HEX            send raw bytes to a socket, print "reply N" or "no reply"
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

struct Message {
    int32_t msg = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    std::string data;
};

std::string runtimeFolder() {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = std::string(base ? base : "/tmp") + "/tervane";
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

void putLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

uint64_t getLe(const std::string& in, size_t offset, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t(uint8_t(in[offset + i])) << (8 * i);
    return value;
}

std::string encode(const Message& m) {
    std::string out;
    putLe(out, uint32_t(m.msg), 4);
    putLe(out, uint64_t(m.wParam), 8);
    putLe(out, uint64_t(m.lParam), 8);
    putLe(out, uint32_t(m.data.size()), 4);
    return out + m.data;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Reads exactly n bytes, waiting at most timeoutMs (negative: no limit).
bool readExactly(int fd, std::string& out, size_t n, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    out.clear();
    char buffer[4096];
    while (out.size() < n) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            wait = int(left.count());
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, wait) <= 0)
            return false;
        const ssize_t got = ::recv(fd, buffer, std::min(sizeof buffer, n - out.size()), 0);
        if (got <= 0)
            return false;
        out.append(buffer, size_t(got));
    }
    return true;
}

bool readMessage(int fd, Message& m, int timeoutMs) {
    std::string header;
    if (!readExactly(fd, header, 24, timeoutMs))
        return false;
    m.msg = int32_t(getLe(header, 0, 4));
    m.wParam = int64_t(getLe(header, 4, 8));
    m.lParam = int64_t(getLe(header, 12, 8));
    const uint32_t length = uint32_t(getLe(header, 20, 4));
    if (length > 16u * 1024 * 1024)
        return false;
    return readExactly(fd, m.data, length, timeoutMs);
}

int connectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int listenOn(const std::string& path) {
    ::unlink(path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        std::perror("listen");
        std::exit(2);
    }
    return fd;
}

// Sends one message; returns true with the reply, false when none came.
bool call(const std::string& path, const Message& m, int64_t& reply, int timeoutMs) {
    const int fd = connectTo(path);
    if (fd < 0)
        return false;
    std::string bytes;
    const bool ok = writeAll(fd, encode(m)) && readExactly(fd, bytes, 8, timeoutMs);
    ::close(fd);
    if (ok)
        reply = int64_t(getLe(bytes, 0, 8));
    return ok;
}

void replyTo(int fd, int64_t value) {
    std::string bytes;
    putLe(bytes, uint64_t(value), 8);
    writeAll(fd, bytes);
}

// The sockets <name>.<digits> of live processes.
std::vector<std::string> targetSockets(const std::string& folder, const std::string& name) {
    std::vector<std::string> paths;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return paths;
    while (dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.rfind(name + ".", 0) != 0)
            continue;
        const std::string digits = file.substr(name.size() + 1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (::kill(pid_t(std::stol(digits)), 0) != 0 && errno != EPERM)
            continue;
        paths.push_back(folder + "/" + file);
    }
    ::closedir(dir);
    return paths;
}

std::string shown(const std::string& text) {
    std::string out;
    for (const char c : text)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

std::string exePath() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

int runTarget(const std::string& name, const std::string& behaviour, const std::string& record) {
    const std::string folder = runtimeFolder();
    const int lock = ::open((folder + "/" + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_SH) != 0)
        return 2;
    const std::string own = folder + "/" + name + "." + std::to_string(::getpid());
    const int server = listenOn(own);
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    std::printf("ready %d\n", int(::getpid()));
    std::fflush(stdout);
    std::vector<int> heldOpen; // queries a silent target never answers
    for (;;) {
        const int fd = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        Message m;
        if (!readMessage(fd, m, 5000)) {
            ::close(fd);
            continue;
        }
        if (m.msg == 0 && m.wParam == 11025 && m.lParam != 0) {
            if (behaviour == "silent") {
                heldOpen.push_back(fd);
                continue;
            }
            replyTo(fd, 0);
            ::close(fd);
            std::string text = std::to_string(::getpid()) + "\r\nfmVelmaro\r\n" + exePath() + "\r\n";
            if (behaviour != "three-lines")
                text += "Velmaro v2.0 \r\n";
            const Message identity{74, ::getpid(), 11024, text};
            const int relay = connectTo(folder + "/ferrolin." + std::to_string(m.lParam));
            if (relay >= 0) {
                writeAll(relay, encode(identity)); // the reply is not waited for
                ::close(relay);
            }
            continue;
        }
        if (m.msg == 74 && m.lParam == 11026) {
            FILE* out = std::fopen(record.c_str(), "a");
            if (out) {
                std::fprintf(out, "%s\n", m.data.c_str());
                std::fclose(out);
            }
            replyTo(fd, behaviour == "refuse" ? 1 : 0);
        } else {
            replyTo(fd, 0);
        }
        ::close(fd);
    }
}

// Listens as a relay, queries every socket of name, and collects identities for waitMs (or until the
// first one when firstOnly).
std::vector<Message> queryAll(const std::string& name, int waitMs, int relayFd, bool printReplies,
                              bool firstOnly) {
    const std::string folder = runtimeFolder();
    const Message query{0, 11025, ::getpid(), ""};
    for (const std::string& path : targetSockets(folder, name)) {
        int64_t reply = 0;
        const bool answered = call(path, query, reply, 2000);
        if (printReplies)
            std::printf(answered ? "query reply %lld\n" : "query no reply%.0lld\n", (long long)reply);
    }
    std::vector<Message> identities;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!(firstOnly && !identities.empty())) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{relayFd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
            break;
        const int fd = ::accept4(relayFd, nullptr, nullptr, SOCK_CLOEXEC);
        Message m;
        if (fd >= 0 && readMessage(fd, m, 2000) && m.msg == 74 && m.lParam == 11024) {
            replyTo(fd, 0);
            identities.push_back(m);
        }
        if (fd >= 0)
            ::close(fd);
    }
    return identities;
}

int relayListener(std::string& path) {
    path = runtimeFolder() + "/ferrolin." + std::to_string(::getpid());
    return listenOn(path);
}

int runQuery(const std::string& name) {
    std::string path;
    const int relay = relayListener(path);
    for (const Message& identity : queryAll(name, 1500, relay, true, false))
        std::printf("identity from %lld: %s\n", (long long)identity.wParam, shown(identity.data).c_str());
    ::unlink(path.c_str());
    return 0;
}

int runRestore(const std::string& name) {
    for (const std::string& path : targetSockets(runtimeFolder(), name)) {
        for (const Message& m : {Message{0, 1124, 0, ""}, Message{1124, 0, 0, ""}}) {
            int64_t reply = 0;
            if (call(path, m, reply, 5000))
                std::printf("reply %lld\n", (long long)reply);
            else
                std::printf("no reply\n");
        }
    }
    return 0;
}

int runSendList(const std::string& name, const std::vector<std::string>& files) {
    std::string path;
    const int relay = relayListener(path);
    const std::vector<Message> identities = queryAll(name, 10000, relay, false, true);
    ::unlink(path.c_str());
    if (identities.empty()) {
        std::printf("no identity\n");
        return 0;
    }
    const std::string& text = identities.front().data;
    const long handle = std::strtol(text.c_str(), nullptr, 10);
    std::string list;
    for (const std::string& file : files)
        list += (list.empty() ? "\"" : " \"") + file + "\"";
    int64_t reply = 0;
    const Message m{74, ::getpid(), 11026, list};
    if (call(runtimeFolder() + "/" + name + "." + std::to_string(handle), m, reply, 60000))
        std::printf("reply %lld\n", (long long)reply);
    else
        std::printf("no reply\n");
    return 0;
}

int runSendBytes(const std::string& path, const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    const int fd = connectTo(path);
    if (fd < 0) {
        std::printf("cannot connect\n");
        return 0;
    }
    writeAll(fd, bytes);
    ::shutdown(fd, SHUT_WR); // the message ends here, complete or not
    std::string reply;
    if (readExactly(fd, reply, 8, 15000))
        std::printf("reply %lld\n", (long long)int64_t(getLe(reply, 0, 8)));
    else
        std::printf("no reply\n");
    ::close(fd);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 4 && args[0] == "target")
        return runTarget(args[1], args[2], args[3]);
    if (args.size() == 2 && args[0] == "query")
        return runQuery(args[1]);
    if (args.size() == 2 && args[0] == "restore")
        return runRestore(args[1]);
    if (args.size() >= 2 && args[0] == "send-list")
        return runSendList(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    if (args.size() == 3 && args[0] == "send-bytes")
        return runSendBytes(args[1], args[2]);
    std::fprintf(stderr, "usage: see the comment at the top of raw_peer.cpp\n");
    return 2;
}
