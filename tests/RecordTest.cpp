// The record keeps its newest entries in reused slots: what it gives back
// must be what was added, whatever the slot held before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Record.h"

namespace {

const std::string kConstant = "Function Game.Constant";

// A text of the given length whose letters start at first.
std::string Letters(std::size_t length, char first)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (first - 'a' + i) % 26);
    return text;
}

std::string Parts(const host::RecordEntry& entry) { return entry.module + "|" + entry.text + "|" + entry.subject; }

// A record of one entry: each entry takes the slot of the one before, whose
// texts had the same length and other letters, or another length.
TEST(Record, EachEntryReadsBackAsAddedInASlotThatHeldAnother)
{
    host::Record record;
    record.SetLimit(1);
    for (std::size_t length = 0; length <= 20; ++length) {
        for (const char first : {'a', 'n', 'c'}) {
            const std::string module = Letters(length % 9, first);
            const std::string text = Letters(length, first);
            const std::string subject = Letters(length, static_cast<char>(first + 1));

            record.Add(host::RecordKind::Event, module, text, subject);
            EXPECT_EQ(Parts(record.Entries().back()), module + "|" + text + "|" + subject);
            record.Add(host::RecordKind::GameCommand, module, text, text);
            EXPECT_EQ(Parts(record.Entries().back()), module + "|" + text + "|" + text);
            record.AddConstant(host::RecordKind::Event, module, kConstant);
            EXPECT_EQ(Parts(record.Entries().back()), module + "|" + kConstant + "|" + kConstant);
            record.AddConstant(host::RecordKind::Event, module, std::string_view());
            EXPECT_EQ(Parts(record.Entries().back()), module + "||") << "an empty constant";
        }
    }
}

}  // namespace
