// A module that throws from every place where the host calls into it: its
// replay-start handler, its command, its variable's change callback, a
// deferred call, its settings page, its window and its name slots. Each
// throws something else, not always a std::exception.

#include <imgui.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "pluginsdk/ModuleExports.h"

namespace {

const std::string kReplayStart = "Function GameEvent_Soccar_TA.ReplayPlayback.ShouldPlayReplay";

class ThrowingPlugin final : public BakkesMod::Plugin::BakkesModPlugin,
                       public BakkesMod::Plugin::PluginSettingsWindow,
                       public BakkesMod::Plugin::PluginWindow {
public:
    void onLoad() override
    {
        gameAccess->HookEvent(kReplayStart, [](std::string) { throw std::runtime_error("no replay for you"); });
        variableManager->registerNotifier("throwcommand", [](std::vector<std::string>) { throw 42; }, "throws", 0);
        variableManager->registerNotifier(
            "throwlater",
            [this](std::vector<std::string>) {
                gameAccess->Execute([](GameWrapper*) { throw std::logic_error("deferred and broken"); });
            },
            "hands the host a call that throws", 0);
        variableManager->registerCvar("throwValue", "0", "throws when changed", true, false, 0.0f, false, 0.0f, false)
            .addOnValueChanged([](std::string, CVarWrapper) { throw std::string("a string, not an exception"); });
        variableManager->registerCvar("throwNames", "0", "1: the name slots throw", true, false, 0.0f, false, 0.0f,
                                      false);
    }

    // Throws halfway through drawing: inside a tab bar and an item flag of
    // its own in the host's window, then a child window with an id, a colour,
    // a style variable, and (where the library has them) a disabled block and
    // a table.
    void RenderSettings() override
    {
        ImGui::BeginTabBar("inner tabs");
        ImGui::BeginTabItem("one");
        ImGui::PushButtonRepeat(true);
        ImGui::PushID("page");
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 0, 0, 255));
        ImGui::BeginChild("##inner", ImVec2(300.0f, 100.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
#if IMGUI_VERSION_NUM >= 18600
        ImGui::BeginDisabled();
        if (ImGui::BeginTable("table", 2)) {
            ImGui::TableNextColumn();
            ImGui::TextUnformatted("in a cell");
            ImGui::PushID(3);
        }
#endif
        ImGui::TextUnformatted("about to throw");
        throw std::runtime_error("the page broke");
    }
    std::string SettingsPageName() override { return NameSlot("Thrower"); }
    void AttachUiContext(std::uintptr_t context) override
    {
        ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
    }

    void DrawWindow() override
    {
        ImGui::Begin("Thrower window");
        ImGui::PushID(7);
        ImGui::BeginGroup();
        throw std::runtime_error("the window broke");
    }
    std::string WindowMenuName() override { return NameSlot("throwerwindow"); }
    std::string WindowTitle() override { return "Thrower"; }
    bool BlocksGameInput() override { return false; }
    bool IsOverlayActive() override { return true; }
    void WindowOpened() override {}
    void WindowClosed() override {}

private:
    std::string NameSlot(const char* name)
    {
        if (variableManager->getCvar("throwNames").getBoolValue()) throw std::runtime_error("no name today");
        return name;
    }
};

}  // namespace

PLUGINSDK_MODULE(ThrowingPlugin, "Thrower", "1.0")
