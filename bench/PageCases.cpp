// Frames of the host's settings window showing one module's page: Quellor's,
// the same page of stock widgets (its key list the library's combo with a
// stock filter), and a page that draws nothing, whose frame the summary
// takes from the others. Every page is driven the same way, by the player's
// input; the measured frames are the host's "frame" line.

#include <string>

#include "BenchCase.h"
#include "BenchSandbox.h"
#include "Cases.h"
#include "DrawnRows.h"
#include "KeyNames.h"
#include "QuellorPage.h"

namespace bench {

namespace {

enum class List { Closed, Open, Filtered };

void PageFrames(benchmark::State& state, BenchSandbox& sandbox, List list)
{
    testsupport::GuiPlayer& gui = *sandbox.gui;
    gui.Frames(2);
    // Every case starts and ends with the list closed: a click on the combo
    // of an open list would close it.
    const bool closedBefore = !ListShown(gui.Context());
    if (list != List::Closed) {
        gui.Click(demo::QuellorPage(gui.Pass()).KeyCombo());
        // Typed once the filter field has the focus, on either page: the
        // stock field takes it the frame after the list appears.
        gui.Frames(2);
        if (list == List::Filtered) gui.TypeText("left");
        gui.Frames(2);
    }
    gui.MoveMouse(ImVec2(-100.0f, -100.0f));
    // The pages alone are compared: toasts on the screen would be other work.
    const bool pageAlone = gui.Pass().ScreenToasts().empty();
    const bool shownAsMeant = closedBefore && ListShown(gui.Context()) == (list != List::Closed);
    {
        // The frames themselves, as the host's loop draws them.
        Measured measured(state);
        for (auto _ : state) sandbox.Play({"frame"});
    }
    if (list != List::Closed) RecordRows(DrawnRows(gui.Context(), quellor::BindableKeyNames()));
    // Closed as a player closes it, by a click beside it on the settings
    // window's title bar: the GUI takes a click on one of its windows (one
    // on no window is the game's, and would leave the list open), and the
    // library closes the popup, whoever has the keyboard focus.
    if (list != List::Closed) gui.Click(gui.Window(host::kSettingsWindowName)->TitleBarRect().GetCenter());
    gui.Frames(2);
    if (!pageAlone) state.SkipWithError("toasts on the screen: not the page alone");
    if (!shownAsMeant || ListShown(gui.Context())) state.SkipWithError("the key list was not open exactly while meant");
}

}  // namespace

void RegisterPageCases()
{
    struct Page {
        const char* name;
        BenchSandbox& (*sandbox)();
    };
    const Page pages[] = {{"Quellor", Quellor}, {"Stock", StockPage}};
    AddCase("PageEmpty", [](benchmark::State& state) { PageFrames(state, EmptyPage(), List::Closed); });
    const std::pair<List, const char*> lists[] = {{List::Closed, "Closed"}, {List::Open, "Open"}, {List::Filtered, "Filtered"}};
    for (const auto& [list, listName] : lists) {
        for (const Page& page : pages) {
            AddCase(std::string("Page") + page.name + listName,
                    [page, list = list](benchmark::State& state) { PageFrames(state, page.sandbox(), list); });
        }
    }
}

}  // namespace bench
