// The record keeps its newest entries and toasts, in order, up to its
// limit; its listener is told of every entry, kept or not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Record.h"

namespace {

// Fills a record past a limit of three, compares what it kept with what its listener was told,
// then lowers the limit to see the surplus go. TextsOf copies the texts out in the record's own
// order, so one vector comparison checks both which entries stayed and their sequence.
std::vector<std::string> TextsOf(const host::Record& record)
{
    std::vector<std::string> texts;
    for (const host::RecordEntry& entry : record.Entries()) texts.push_back(entry.text);
    return texts;
}

TEST(Record, KeepsTheNewestEntriesAndToastsUpToItsLimitAndTellsOfEvery)
{
    host::Record record;
    std::vector<std::string> told;
    record.onEntry = [&](const host::RecordEntry& entry) { told.push_back(entry.text); };
    record.SetLimit(3);
    for (int i = 0; i < 5; ++i) record.Add(host::RecordKind::Event, "module", "entry " + std::to_string(i), "subject");
    EXPECT_EQ(TextsOf(record), (std::vector<std::string>{"entry 2", "entry 3", "entry 4"}));
    EXPECT_EQ(told.size(), 5u);
    EXPECT_EQ(record.Entries().back().module, "module");
    EXPECT_EQ(record.Entries().back().subject, "subject");

    // Toasts are trimmed apart from entries: four against three drop toast 0.
    for (int i = 0; i < 4; ++i) {
        host::ToastRecord toast;
        toast.text = "toast " + std::to_string(i);
        record.AddToast(toast);
    }
    ASSERT_EQ(record.Toasts().size(), 3u);
    EXPECT_EQ(record.Toasts().front().text, "toast 1");
    EXPECT_EQ(record.Toasts().back().text, "toast 3");

    // No add follows, so SetLimit itself must trim both lists.
    record.SetLimit(1);
    EXPECT_EQ(record.Entries().size(), 1u) << "a lower limit drops the oldest at once";
    EXPECT_EQ(record.Toasts().size(), 1u);
}

}  // namespace
