#pragma once
// The two engines the store runs on, for tests that hold both to the same
// behaviour: a SQLite file in a temporary folder, or a fresh database on
// the suite's throwaway PostgreSQL server.

#include "results/postgres_database.h"
#include "results/sqlite_database.h"
#include "results/store_target.h"
#include "support/postgres_server.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

enum class EngineKind { Sqlite, Postgres };

inline std::string EngineName(const testing::TestParamInfo<EngineKind>& info) {
    return info.param == EngineKind::Sqlite ? "Sqlite" : "Postgres";
}

using testing_support::SharedServer;

class StoreEngine : public testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override {
        if (GetParam() == EngineKind::Sqlite) {
            target_ = folder_ / "results.sqlite";
            return;
        }
        if (!testing_support::PostgresServer::Installed()) GTEST_SKIP() << "postgresql-15 is not installed";
        ASSERT_EQ(SharedServer().Error(), "");
        database_ = SharedServer().NewDatabase();
        target_ = SharedServer().Uri(database_);
    }

    // A store of its own from here on, empty: a file named after `name`,
    // or a new database.
    void UseAnotherStore(const std::string& name) {
        if (GetParam() == EngineKind::Sqlite) {
            target_ = folder_ / (name + ".sqlite");
            return;
        }
        database_ = SharedServer().NewDatabase();
        target_ = SharedServer().Uri(database_);
    }

    // The --results text for this test's store.
    const std::string& Target() const { return target_; }

    std::unique_ptr<results::Database> Open() {
        auto store = results::OpenStore(results::ChooseTarget(target_));
        EXPECT_TRUE(store) << store.error();
        return store ? std::move(*store) : nullptr;
    }

    // Opened as it is, its schema left alone.
    std::unique_ptr<results::Database> OpenUnchanged() {
        auto store = GetParam() == EngineKind::Sqlite ? results::OpenSqlite(target_) : results::OpenPostgres(target_);
        EXPECT_TRUE(store) << store.error();
        return store ? std::move(*store) : nullptr;
    }

    TemporaryFolder folder_{"quillane-results"};
    std::string database_;
    std::string target_;
};
