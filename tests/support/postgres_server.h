#pragma once
// A throwaway PostgreSQL server of Debian's postgresql-15 for the results
// store's tests: a cluster made with initdb in a temporary folder, reached
// only through a Unix socket there (no TCP), password login for its
// superuser, stopped and removed with the guard. initdb will not run as
// root, so under root (CI) the server runs as nobody.

#include "support/child_process.h"
#include "support/temporary_folder.h"

#include <pqxx/pqxx>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class PostgresServer {
public:
    static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";
    static bool Installed() { return std::filesystem::exists(std::string(kBin) + "/initdb"); }

    PostgresServer() : folder_("quillane-pg") {
        if (::geteuid() == 0) GiveToNobody();
        std::ofstream(folder_ / "password") << kPassword << "\n";
        if (owner_) (void)::chown((folder_ / "password").c_str(), owner_->uid, owner_->gid);
        const ProcessResult made = AsOwner({std::string(kBin) + "/initdb", "-D", Data(), "-U", "postgres",
                                            "--auth=scram-sha-256", "--pwfile=" + (folder_ / "password"),
                                            "--no-sync", "-E", "UTF8", "--locale=C"});
        if (made.status != 0) error_ = "initdb failed: " + made.out + made.err;
        if (error_.empty()) Start();
    }
    ~PostgresServer() { Stop(); }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Empty when the server runs.
    const std::string& Error() const { return error_; }

    // Started unless it runs already.
    bool Start() {
        if (AsOwner({std::string(kBin) + "/pg_ctl", "-D", Data(), "status"}).status == 0) return true;
        const ProcessResult started = AsOwner({std::string(kBin) + "/pg_ctl", "-D", Data(), "-l", folder_ / "log", "-w",
                                               "-o", "-c listen_addresses='' -k " + folder_.Path().string() + " -F",
                                               "start"});
        error_ = started.status == 0 ? "" : "pg_ctl start failed: " + started.out + started.err;
        return started.status == 0;
    }

    bool Stop() {
        return AsOwner({std::string(kBin) + "/pg_ctl", "-D", Data(), "-m", "fast", "-w", "stop"}).status == 0;
    }

    static constexpr const char* kPassword = "Quill-s3cret!pw";

    // The database's URI, with the superuser's password in it or not.
    std::string Uri(const std::string& database, bool withPassword = true) const {
        return "postgresql://postgres" + std::string(withPassword ? ":Quill-s3cret%21pw" : "") + "@/" + database +
               "?host=" + folder_.Path().string();
    }
    std::string SocketFolder() const { return folder_.Path().string(); }

    // A fresh, empty database for one test.
    std::string NewDatabase() {
        static std::atomic<int> count{0};
        const std::string name = "results_" + std::to_string(::getpid()) + "_" + std::to_string(++count);
        Execute("postgres", "CREATE DATABASE " + name);
        return name;
    }

    void Execute(const std::string& database, const std::string& sql) const {
        pqxx::connection connection(Uri(database));
        pqxx::nontransaction work(connection);
        work.exec(sql);
    }

    long long Count(const std::string& database, const std::string& sql) const {
        pqxx::connection connection(Uri(database));
        pqxx::nontransaction work(connection);
        return work.exec1(sql)[0].as<long long>();
    }

private:
    std::string Data() const { return folder_ / "data"; }

    void GiveToNobody() {
        const struct passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) return;
        owner_ = Owner{nobody->pw_uid, nobody->pw_gid};
        (void)::chown(folder_.Path().c_str(), owner_->uid, owner_->gid);
    }

    // The server's programs run as the folder's owner, from inside it.
    ProcessResult AsOwner(std::vector<std::string> command) const {
        std::vector<std::string> prefix;
        if (owner_) {
            prefix = {"/usr/bin/setpriv", "--reuid=" + std::to_string(owner_->uid),
                      "--regid=" + std::to_string(owner_->gid), "--clear-groups"};
        }
        prefix.insert(prefix.end(), {"/usr/bin/env", "-C", folder_.Path().string()});
        command.insert(command.begin(), prefix.begin(), prefix.end());
        const std::string program = command.front();
        command.erase(command.begin());
        return RunProcess(program, command);
    }

    TemporaryFolder folder_;
    struct Owner {
        uid_t uid;
        gid_t gid;
    };
    std::optional<Owner> owner_;
    std::string error_;
};

// One server for every test of the process: initdb takes seconds.
inline PostgresServer& SharedServer() {
    static PostgresServer server;
    return server;
}

}  // namespace testing_support
