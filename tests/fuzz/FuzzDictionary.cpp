// Prints the console fuzzer's dictionary, one libFuzzer entry a line, made
// from what the language and the host themselves list, so that a new verb,
// panel button, command or variable reaches the fuzzer by itself:
// - every script verb (ScriptVerbs) and every panel button;
// - the console's own commands, and the commands, variables and window menus
//   of the module loaded;
// - the game's key names;
// - clicks on every widget of Quellor's page and the panel, where they are
//   laid out on the headless GUI's first frames.

#include <cstdio>
#include <set>
#include <string>

#include "QuellorPage.h"
#include "SandboxPanel.h"
#include "Sandbox.h"

namespace {

// One dictionary entry: the text in double quotes, with a quote and a
// backslash escaped as libFuzzer reads them.
void Print(const std::string& text)
{
    std::string entry = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') entry += '\\';
        entry += c;
    }
    std::printf("%s\"\n", entry.c_str());
}

std::string Click(ImVec2 at)
{
    return host::PositionLine("click", at.x, at.y);
}

}  // namespace

int main()
{
    const auto sandbox = testsupport::SandboxBuilder().WithGui().Build();
    if (!sandbox->module) {
        std::fprintf(stderr, "the module did not load: %s\n", sandbox->loadError.c_str());
        return 1;
    }
    host::Host& host = *sandbox->host;
    sandbox->Play({"openmenu settings", "gui panel", "frame 3"});

    std::set<std::string> entries;
    for (const host::ScriptVerb& verb : host::ScriptVerbs()) entries.insert(std::string(verb.name) + " ");
    for (const host::PanelButton& button : host::PanelButtons()) entries.insert(std::string("panel ") + button.label);
    for (const std::string& command : host::Console::BuiltInCommands()) entries.insert(command + " ");
    for (const std::string& command : host.console().CommandNames()) entries.insert(command);
    for (const host::Console::Variable& variable : host.console().Variables()) entries.insert(variable.name + " ");
    entries.insert(host::kSettingsMenu);
    for (const auto& module : host.modules().All()) entries.insert(host.WindowMenuName(*module));
    for (const std::string& name : {"blue", "orange", "Blue1", "left", "down", "up", "\"", "\\\"", ";", "1", "0"})
        entries.insert(name);
    for (int index = 0;; ++index) {
        const std::string name = host.match().NameAt(index);
        if (name.empty()) break;
        if (host.match().IsKeyName(name)) entries.insert(name);
    }
    const demo::QuellorPage page(sandbox->gui->Pass());
    for (const ImVec2 at : {page.ReenableCheckbox(), page.TeammateCheckbox(), page.KeyCombo(),
                            page.SetKeybindButton(), page.UnbindButton()})
        entries.insert(Click(at));
    for (const host::PanelButton& button : host::PanelButtons())
        entries.insert(Click(host::SandboxPanel::ButtonCentre(sandbox->gui->Pass(), button.label)));
    for (const std::string& entry : entries) Print(entry);
    return 0;
}
