#pragma once
// Runs the sandbox host's script language, one line at a time. A line is a
// match line, an input line (what a player does at the window, through
// PlayerInput), or anything else: a console line for the host's console. A
// bad line is reported and changes nothing.
//
// The language is one table, ScriptVerbs(): each kind of line is a row with
// its name, its usage, its help and whether it needs a GUI, and what runs
// it. Dispatch, --help (ScriptHelp), the GUI start-up check (NeedsGui) and
// the fuzzer's dictionary all read it; a new verb is a row and its handler.

#include <filesystem>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "GameLoop.h"
#include "Host.h"
#include "PlayerInput.h"
#include "SessionRecorder.h"

namespace host {

class ScriptRunner;

// One line's words after its verb, and the text after the verb as typed
// (trimmed), for verbs that take the rest of the line whole.
struct VerbArguments {
    const std::vector<std::string>& words;
    const std::string& rest;
};

struct ScriptVerb {
    enum class Kind { Match, Input };
    const char* name;
    Kind kind;
    const char* usage;  // the line's shape after the name, as help shows it
    std::string help;   // what the line does; a line break continues it
    int fewestWords;    // after the verb; a line outside these is refused with the usage
    int mostWords;      // -1: any number
    bool needsGui;      // acts on the GUI's frames: a program starts its GUI before a script with it
    // Runs the line; false, with the reason, for a bad one (which changed nothing).
    bool (*run)(ScriptRunner& runner, const VerbArguments& arguments, std::string& error);
};

// The language, in the order --help shows it. Any thread, once made.
const std::vector<ScriptVerb>& ScriptVerbs();
// The row of a line's first word; null for a console line.
const ScriptVerb* FindScriptVerb(const std::string& name);
// The match and input lines as --help lists them.
std::string ScriptHelp();

// A number as input lines write it: the float it stands for, read back
// exactly.
std::string ScriptNumber(float value);
// The input line of a verb that takes a position: "click X Y", "pointer X Y".
std::string PositionLine(const std::string& verb, float x, float y);

// Reads the next line of a script from in, opened as bytes: everything up
// to the line break, without it and without a carriage return before it.
// False at the end of the input. The bytes are not otherwise looked at:
// a Ctrl-Z or a NUL is part of its line.
bool ReadScriptLine(std::istream& in, std::string& line);

class ScriptRunner {
public:
    // The host must outlive the runner.
    explicit ScriptRunner(Host& host);

    // Returns false and sets error for a bad line.
    bool RunLine(const std::string& line, std::string* error = nullptr);
    // Runs a line as part of the line running now (a panel button's line):
    // not recorded apart, and a bad one's reason is left to the caller to
    // say, not written to the record here.
    bool RunPart(const std::string& line, std::string& error);

    // The one input path, and the GUI it reaches (none until a GUI line, a
    // frame line or the program starts one).
    PlayerInput& Input() { return input_; }
    Host& GetHost() { return host_; }

    // Every line run from now on is written by recorder (null: none); it
    // must outlive its use.
    void SetRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

    // Saves the frame the GUI drew last to a PNG file, as a picture line
    // asks: file as the line gives it; written, where it went; false, with
    // the reason in error, when it could not. Set by a front end that draws
    // (the program draws headless); called on the game thread.
    using PictureTaker =
        std::function<bool(const std::string& file, std::filesystem::path& written, std::string& error)>;
    // Picture lines from now on go to taker (empty: none, and a picture line
    // is refused).
    void SetPictureTaker(PictureTaker taker) { pictureTaker_ = std::move(taker); }
    // What a picture line does: the picture saved and recorded, or false
    // with the reason.
    bool TakePicture(const std::string& file, std::string& error);

    // What the window does as it opens, as lines: the settings window, and a
    // 3 against 3 match unless one is on.
    void OpenWindowSession();

    // Whether a line needs a GUI to act (its row says so): a program starts
    // its GUI before the first line of a script that has one.
    static bool NeedsGui(const std::string& line);
    // The file a line names (the rows whose word is FILE), and what the line
    // does with it: a match line reads it (a module loaded), an input line
    // writes it (a picture). A program checks them before it runs a script.
    enum class FileUse { None, Reads, Writes };
    static FileUse FileOf(const std::string& line, std::string& file);

private:
    // Runs a line that is not recorded; a bad line's reason goes to the
    // record unless the console has answered it there already.
    bool Run(const std::string& line, std::string* error);
    // Runs a line; false with the reason for a bad one, and whether the
    // console has recorded that reason itself.
    bool Dispatch(const std::string& line, std::string& reason, bool& consoleAnswered);

    Host& host_;
    PlayerInput input_;
    SessionRecorder* recorder_ = nullptr;
    PictureTaker pictureTaker_;
};

}  // namespace host
