// The record keeps its newest entries in reused slots: what it gives back
// must be what was added, whatever the slot held before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Record.h"

namespace {

const std::string kConstant = "Function Game.Constant";

TEST(Record, AFullRecordGivesBackItsNewestEntriesAsTheyWereAdded)
{
    host::Record record;
    record.SetLimit(7);
    std::vector<host::RecordEntry> added;
    for (int i = 0; i < 60; ++i) {
        // Texts of every length up to 20, with other letters each round, and
        // the three ways an entry keeps its text.
        std::string text;
        for (int letter = 0; letter < i % 21; ++letter) text += static_cast<char>('a' + (i + letter) % 26);
        const std::string module = i % 2 ? "Mod" + text.substr(0, i % 5) : "";
        switch (i % 3) {
        case 0:
            record.Add(host::RecordKind::Event, module, text, "about " + text);
            added.push_back({host::RecordKind::Event, module, text, "about " + text});
            break;
        case 1:
            record.Add(host::RecordKind::GameCommand, module, text, text);
            added.push_back({host::RecordKind::GameCommand, module, text, text});
            break;
        default:
            record.AddConstant(host::RecordKind::Event, module, kConstant);
            added.push_back({host::RecordKind::Event, module, kConstant, kConstant});
            break;
        }
    }
    std::vector<std::string> kept, expected;
    for (const host::RecordEntry& entry : record.Entries())
        kept.push_back(entry.module + "|" + entry.text + "|" + entry.subject);
    for (auto entry = added.end() - 7; entry != added.end(); ++entry)
        expected.push_back(entry->module + "|" + entry->text + "|" + entry->subject);
    EXPECT_EQ(kept, expected);
}

}  // namespace
