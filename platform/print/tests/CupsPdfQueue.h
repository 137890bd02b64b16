#pragma once
// A CUPS server of a test's own with one cups-pdf queue: cupsd runs in the
// foreground on a socket in a folder of its own, with its spool, logs and
// state there too, so nothing of the machine's own CUPS is used or changed
// but for the queue's cups-pdf instance file (/etc/cups/cups-pdf-NAME.conf,
// where cups-pdf reads it), which goes again with the server. The queue's
// PDFs land in outputFolder(). Programs reach the server through
// environment() ("CUPS_SERVER=<socket>").
//
// cups-pdf's backend runs only as root, so the queue needs root; usable()
// is false otherwise, and why() says so.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace plat::testing {

class CupsPdfQueue {
  public:
    using Clock = std::chrono::steady_clock;

    // Starts the server in a new folder of its own in the temporary folder
    // and adds the queue; usable() tells whether it all came up.
    CupsPdfQueue() : name_("daubery" + std::to_string(::getpid())) {
        namespace fs = std::filesystem;
        if (::geteuid() != 0) {
            why_ = "the cups-pdf backend runs only as root";
            return;
        }
        for (const char* needed : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin",
                                   "/usr/lib/cups/backend/cups-pdf"})
            if (!fs::exists(needed)) {
                why_ = std::string(needed) + " is missing (scripts/setup installs cups and "
                                             "printer-driver-cups-pdf)";
                return;
            }
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "daubery-cups-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) {
            why_ = "no folder for the server";
            return;
        }
        root_ = pattern;
        for (const char* dir : {"etc", "spool", "tmp", "state", "cache", "log", "out", "pdfspool"})
            fs::create_directories(root_ / dir, ec);
        // The filters run as CUPS' own user, reach the folder and write their
        // work files in its tmp.
        fs::permissions(root_, fs::perms(0755), ec);
        fs::permissions(root_ / "tmp", fs::perms(01777), ec);
        fs::permissions(root_ / "out", fs::perms(0755), ec);
        socket_ = (root_ / "cups.sock").string();
        write(root_ / "etc" / "cups-files.conf",
              "ServerRoot " + (root_ / "etc").string() + "\nRequestRoot " +
                  (root_ / "spool").string() + "\nTempDir " + (root_ / "tmp").string() +
                  "\nStateDir " + (root_ / "state").string() + "\nCacheDir " +
                  (root_ / "cache").string() + "\nErrorLog " + (root_ / "log/error_log").string() +
                  "\nAccessLog " + (root_ / "log/access_log").string() + "\nPageLog " +
                  (root_ / "log/page_log").string() +
                  "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice No\n"
                  "SystemGroup root\n");
        write(root_ / "etc" / "cupsd.conf",
              "Listen " + socket_ +
                  "\nLogLevel info\nWebInterface No\nBrowsing No\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n");
        instanceFile_ = "/etc/cups/cups-pdf-" + name_ + ".conf";
        write(instanceFile_, "Out " + (root_ / "out").string() + "\nAnonDirName " +
                                 (root_ / "out").string() + "\nSpool " +
                                 (root_ / "pdfspool").string() + "\nLog " +
                                 (root_ / "log").string() + "\nLabel 0\n");

        const std::vector<std::string> cupsd{"/usr/sbin/cupsd",
                                             "-f",
                                             "-c",
                                             (root_ / "etc/cupsd.conf").string(),
                                             "-s",
                                             (root_ / "etc/cups-files.conf").string()};
        server_ = start(cupsd);
        if (server_ <= 0) {
            why_ = "cupsd does not start";
            return;
        }
        // lpstat -r ends with 0 either way: its words tell.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        const std::filesystem::path said = root_ / "said.txt";
        while (!(run({"lpstat", "-r"}, said.string()) == 0 &&
                 read(said) == "scheduler is running\n")) {
            if (Clock::now() > deadline || ::waitpid(server_, nullptr, WNOHANG) == server_) {
                why_ = "cupsd does not answer on " + socket_ + " (" + errorLog() + ")";
                return;
            }
            ::poll(nullptr, 0, 50);
        }
        while (run({"lpadmin", "-p", name_, "-v", "cups-pdf:/" + name_, "-P",
                    "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", "-E"}) != 0) {
            if (Clock::now() > deadline) {
                why_ = "lpadmin cannot add the cups-pdf queue (" + errorLog() + ")";
                return;
            }
            ::poll(nullptr, 0, 200);
        }
        usable_ = true;
    }

    ~CupsPdfQueue() {
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
        if (!instanceFile_.empty()) ::unlink(instanceFile_.c_str());
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    CupsPdfQueue(const CupsPdfQueue&) = delete;
    CupsPdfQueue& operator=(const CupsPdfQueue&) = delete;

    bool usable() const { return usable_; }
    const std::string& why() const { return why_; }
    const std::string& name() const { return name_; }
    const std::string& server() const { return socket_; }
    std::string environment() const { return "CUPS_SERVER=" + socket_; }
    std::filesystem::path outputFolder() const { return root_ / "out"; }

    // The PDFs cups-pdf has written once there are `count` and no job is
    // left in the queue, in the order of their names; what there is at the
    // deadline otherwise.
    std::vector<std::filesystem::path> awaitOutput(size_t count, Clock::time_point deadline) {
        std::vector<std::filesystem::path> pdfs;
        for (;;) {
            pdfs.clear();
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(outputFolder(), ec))
                if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
            std::sort(pdfs.begin(), pdfs.end());
            if ((pdfs.size() >= count && jobsLeft() == 0) || Clock::now() > deadline) return pdfs;
            ::poll(nullptr, 0, 100);
        }
    }

    // What the server's log says, for messages of a failure.
    std::string errorLog() const {
        const std::string all = read(root_ / "log/error_log");
        return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
    }

  private:
    static void write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file) << text;
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> environmentWithServer() const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("CUPS_SERVER=", 0) != 0) env.push_back(*e);
        env.push_back(environment());
        return env;
    }

    // Starts the program with the server in its environment, its output
    // into the file `out`; its pid, or -1.
    pid_t start(const std::vector<std::string>& argv,
                const std::string& out = "/dev/null") const {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const std::vector<std::string> env = environmentWithServer();
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int failed =
            posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return failed ? -1 : pid;
    }

    // Runs the program to its end: its exit status, or -1.
    int run(const std::vector<std::string>& argv, const std::string& out = "/dev/null") const {
        const pid_t pid = start(argv, out);
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    // The queue's jobs not yet done (-1 when lpstat cannot say).
    int jobsLeft() const {
        const std::filesystem::path listed = root_ / "jobs.txt";
        if (run({"lpstat", "-o", name_}, listed.string()) != 0) return -1;
        std::ifstream in(listed);
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) ++lines;
        return lines;
    }

    std::filesystem::path root_;
    std::string name_;
    std::string socket_;
    std::string instanceFile_;
    pid_t server_ = -1;
    bool usable_ = false;
    std::string why_;
};

} // namespace plat::testing
