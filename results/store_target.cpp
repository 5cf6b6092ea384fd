/*
 * Decides which results store is meant and opens it ready for use. ChooseTarget turns the option
 * or the environment variable into a StoreTarget, and OpenStore opens what that names. Both kinds
 * of store pass through Upgraded, so a caller gets a database only once its schema upgrade has
 * succeeded.
 */
#include "results/store_target.h"

#include "common/state_folder.h"
#include "results/postgres_database.h"
#include "results/redacted_uri.h"
#include "results/schema.h"
#include "results/sqlite_database.h"

#include <cstdlib>

namespace results {
namespace {

constexpr const char* kVariable = "QUILLANE_RESULTS";

const common::StateFolderUse kUse{{"quillane"}, "nowhere to keep test results", "no test results are kept there"};
constexpr const char* kStoreName = "results.sqlite";

common::Result<std::filesystem::path> StateFile(const char* name) {
    const common::Result<common::StateFolder> folder = common::OpenStateFolder(kUse);
    if (!folder) return common::Failure(folder.error());
    return folder->path / name;
}

// Takes the database over and hands it back; when the upgrade fails it is closed here and only the
// error is returned.
common::Result<std::unique_ptr<Database>> Upgraded(common::Result<std::unique_ptr<Database>> opened) {
    if (!opened) return opened;
    if (const common::Status upgraded = UpgradeSchema(**opened); !upgraded) return common::Failure(upgraded.error());
    return opened;
}

}  // namespace

StoreTarget ChooseTarget(const std::optional<std::string>& option) {
    std::string text;
    // An option that is given wins even when empty: the variable is then not read, and the empty
    // text means the default file.
    if (option) text = *option;
    else if (const char* variable = std::getenv(kVariable)) text = variable;
    if (text == "none") return {StoreTarget::Kind::None, text};
    if (IsPostgresUri(text)) return {StoreTarget::Kind::Postgres, text};
    // Whatever is neither "none" nor a PostgreSQL URI is taken as a path, so a file called none
    // has to be given as ./none.
    return {StoreTarget::Kind::Sqlite, text};
}

std::string TargetName(const StoreTarget& target) {
    if (target.kind == StoreTarget::Kind::Postgres) return RedactedUri(target.text);
    if (!target.text.empty()) return target.text;
    const common::Result<std::filesystem::path> folder = common::StateFolderPath(kUse);
    // Without a state folder there is still a name to print.
    return folder ? (*folder / kStoreName).string() : "the default results store";
}

common::Result<std::filesystem::path> DefaultStoreFile() { return StateFile(kStoreName); }

common::Result<std::filesystem::path> SpoolFile() { return StateFile("results-spool.sqlite"); }

common::Result<std::unique_ptr<Database>> OpenSqliteStore(const std::filesystem::path& file) {
    return Upgraded(OpenSqlite(file));
}

common::Result<std::unique_ptr<Database>> OpenStore(const StoreTarget& target) {
    if (target.kind == StoreTarget::Kind::Postgres) return Upgraded(OpenPostgres(target.text));
    if (!target.text.empty()) return OpenSqliteStore(target.text);
    const common::Result<std::filesystem::path> file = DefaultStoreFile();
    if (!file) return common::Failure(file.error());
    return OpenSqliteStore(*file);
}

}  // namespace results
