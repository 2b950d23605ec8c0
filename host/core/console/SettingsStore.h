#pragma once
// The host's stored settings: variable values and key binds, kept in
// bakkesmod/cfg/config.cfg in the game folder. The file is written anew
// after every action that changed them, through a temporary file and a
// rename, so that a crash never leaves a half-written file. Entries for variables that no loaded module
// registered are kept as they are.
//
// Format, one entry a line:   NAME "VALUE"   or   bind KEY "COMMAND"
// in the console's own language (CommandLine.h), the value always quoted.
// Lines starting with // are comments.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Console.h"
#include "FileSystem.h"
#include "Ownership.h"
#include "Record.h"

namespace host {

class SettingsStore {
public:
    // A store that is not enabled reads and writes nothing. Without a file
    // system the real one is used.
    SettingsStore(std::filesystem::path file, Record& record, bool enabled = true,
                  std::shared_ptr<FileSystem> fileSystem = nullptr);

    // Reads the file. A damaged file is reported and copied aside (under a
    // name no other copy has), and its good lines are kept; an unreadable one turns saving off, so that it is
    // never overwritten.
    void Load();
    // Restores the stored binds into the console.
    void RestoreBinds(Console& console);
    // Restores the stored values of the variables owned by owner, through the
    // console's normal set path.
    void RestoreVariables(Console& console, OwnerId owner);
    // Takes the console's current values and binds and writes the file,
    // whole or not at all (FileSystem::ReplaceFile); a failure is reported
    // with its reason and the old file stays. When the text is the one this
    // host last read from the file or wrote to it, nothing is written.
    void Save(const Console& console);

    // From now on the store reads but writes nothing: neither the file nor a
    // copy of a damaged one. Said in the record; a save due is no failure.
    void StopWriting();

    bool SavingEnabled() const { return savingEnabled_; }
    // Lines of the file the last Load could not take (a line cut off at the
    // end counts too): 0 for a file that read back whole.
    int DamagedLines() const { return damagedLines_; }
    // Saves that were due but did not write the file: a write that failed,
    // or a change made while saving was off because the file could not be
    // read or set aside. What they held is not stored.
    int FailedSaves() const { return failedSaves_; }
    const std::filesystem::path& File() const { return file_; }
    // The file as the last Load read it: empty when there was none.
    const std::string& LoadedText() const { return loadedText_; }
    // Where the last damaged file was set aside, if any.
    const std::filesystem::path& SetAside() const { return setAside_; }

private:
    bool ParseLine(const std::string& line, std::string& error);
    // The file's text: the stored entries, the console's made theirs first,
    // every line escaped.
    std::string Text(const Console& console);
    void SetAsideDamagedFile();
    void Report(const std::string& text);

    std::filesystem::path file_;
    Record& record_;
    std::shared_ptr<FileSystem> fileSystem_;
    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> binds_;
    const bool enabled_;
    bool savingEnabled_ = true;
    bool restoring_ = false;
    bool writing_ = true;
    int failedSaves_ = 0;
    int damagedLines_ = 0;
    std::filesystem::path setAside_;
    std::string loadedText_;  // the file as Load read it
    // The file's text as this host last read or wrote it, when known: a save
    // of the same text writes nothing.
    std::string storedText_;
    bool storedTextKnown_ = false;
};


}  // namespace host
