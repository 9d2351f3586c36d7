#pragma once
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "editor/SettingsRow.h"
#include "operator/CommandWindow.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "show/SlideShowWindow.h"
#include "support/OperatorWindow.h"
#include "support/Wait.h"

// Both databases in a temporary folder with the sets "Alpha" and "Beta", two empty show folders
// "one" and "two" ("two" already holding its proxy folder, named "PROXY"), and a way to write and
// read the start-up table.
class StartupStateTest : public ::testing::Test {
protected:
    // One show's five saved values; a null pointer is a NULL column.
    struct Saved {
        const char* set = nullptr;
        const char* folder = nullptr;     // a folder name under the temporary folder
        const char* interval = nullptr;
        const char* monitor = nullptr;
        const char* portrait = nullptr;
    };

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PrefsModule::PelSettingsDB = makeDatabase("Pellucarte Settings.db", PrefsModule::SettingsTableStatement);
        PrefsModule::StartUpDB = makeDatabase("Startup.db", PrefsModule::StartupTableStatement);
        storeSets();
        ASSERT_TRUE(QDir(dir.path()).mkpath("one"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("two/PROXY"));
        resetGlobals();
    }

    void TearDown() override
    {
        testsupport::closeShowsAndOperator();
        PrefsModule::PelSettingsDB.reset();
        PrefsModule::StartUpDB.reset();
        resetGlobals();
    }

    // The settings database holds exactly the sets "Alpha" and "Beta".
    static void storeSets()
    {
        ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute("DELETE FROM Setup"));
        for (const char* name : {"Alpha", "Beta"}) {
            SettingsRow row;
            row.SettingsName = name;
            row.Columns = 1;
            row.Rows = 1;
            ASSERT_TRUE(insertSettingsRow(*PrefsModule::PelSettingsDB, row));
        }
        ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    }

    static void resetGlobals()
    {
        Items::Reset();
        PrefsModule::FolderShow1 = {};
        PrefsModule::FolderShow2 = {};
        platform::MessageBoxScript::clear();
    }

    std::shared_ptr<platform::Database> makeDatabase(const char* file, const char* statement)
    {
        auto db = std::make_shared<platform::Database>(dir.filePath(file).toStdString());
        EXPECT_TRUE(db->CreateDatabaseFile());
        EXPECT_TRUE(db->SQLExecute(statement));
        EXPECT_TRUE(db->Commit());
        return db;
    }

    std::string path(const char* folder) const { return dir.filePath(folder).toStdString(); }
    platform::FolderItem folder(const char* name) const { return platform::FolderItem(path(name)); }

    // Replaces the start-up table's content by one row of these values.
    void writeStartupRow(const Saved& one, const Saved& two)
    {
        platform::Database& db = *PrefsModule::StartUpDB;
        ASSERT_TRUE(db.SQLExecute("DELETE FROM Setup"));
        std::vector<std::pair<std::string, platform::SqlValue>> row;
        auto add = [&](const char* prefix, const Saved& s) {
            auto put = [&](const char* suffix, const char* value, bool isPath) {
                if (value) row.emplace_back(std::string(prefix) + suffix, isPath ? path(value) : std::string(value));
            };
            put("", s.set, false);
            put("Folder", s.folder, true);
            put("Timer", s.interval, false);
            put("Monitor", s.monitor, false);
            put("PortraitOn", s.portrait, false);
        };
        add("SettingsOne", one);
        add("SettingsTwo", two);
        ASSERT_TRUE(db.InsertRecord("Setup", row));
        ASSERT_TRUE(db.Commit());
    }

    static void clearStartupTable()
    {
        ASSERT_TRUE(PrefsModule::StartUpDB->SQLExecute("DELETE FROM Setup"));
        ASSERT_TRUE(PrefsModule::StartUpDB->Commit());
    }

    // Every row of the start-up table: the ten columns in order, NULL as "<null>".
    static std::vector<std::vector<std::string>> startupRows()
    {
        std::vector<std::vector<std::string>> rows;
        auto records = PrefsModule::StartUpDB->SQLSelect(
            "SELECT SettingsOne, SettingsOneFolder, SettingsOneTimer, SettingsOneMonitor, SettingsOnePortraitOn, "
            "SettingsTwo, SettingsTwoFolder, SettingsTwoTimer, SettingsTwoMonitor, SettingsTwoPortraitOn FROM Setup");
        if (!records) return {{"<select failed>"}};
        for (; !records->Eof(); records->MoveNext()) {
            std::vector<std::string> row;
            for (int i = 1; i <= records->FieldCount(); ++i)
                row.push_back(records->IdxField(i).isNull() ? "<null>" : records->IdxField(i).StringValue());
            rows.push_back(row);
        }
        return rows;
    }

    QTemporaryDir dir;
};
