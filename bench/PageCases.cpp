// Frames of the host's settings window showing one module's page: Quellor's,
// the same page of stock widgets (its key list the best stock list, the
// stock list that filters every frame, or the plain Combo), and a page that
// draws nothing, whose frame the summary takes from the others. Every page
// is driven the same way, by the player's input lines; the measured frames
// are the game loop's own.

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

// The stock page's key list; each value is its variable stockKeyList's.
enum class StockList { Best = 0, EveryFrame = 1, PlainCombo = 2 };

void PageFrames(benchmark::State& state, BenchSandbox& sandbox, List list, StockList stockList = StockList::Best)
{
    testsupport::GuiPlayer& gui = *sandbox.gui;
    if (stockList != StockList::Best) sandbox.Play({"stockKeyList " + std::to_string(static_cast<int>(stockList))});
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
        // The frames themselves, as the game's loop draws them.
        Measured measured(state);
        for (auto _ : state) sandbox.sandbox->runner->RunLine("frame");
    }
    if (list != List::Closed) RecordRows(DrawnRows(gui.Context(), quellor::BindableKeyNames()));
    // Closed as a player closes it, by a click beside it on the settings
    // window's title bar: the GUI takes a click on one of its windows (one
    // on no window is the game's, and would leave the list open), and the
    // library closes the popup, whoever has the keyboard focus.
    if (list != List::Closed) gui.Click(gui.Window(host::kSettingsWindowName)->TitleBarRect().GetCenter());
    if (stockList != StockList::Best) sandbox.Play({"stockKeyList 0"});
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
        StockList stockList;
    };
    const Page pages[] = {
        {"Quellor", Quellor, StockList::Best},
        {"Stock", StockPage, StockList::Best},
        {"StockEveryFrame", StockPage, StockList::EveryFrame},
        {"Combo", StockPage, StockList::PlainCombo},
    };
    AddCase("PageEmpty", [](benchmark::State& state) { PageFrames(state, EmptyPage(), List::Closed); });
    const std::pair<List, const char*> lists[] = {{List::Closed, "Closed"}, {List::Open, "Open"}, {List::Filtered, "Filtered"}};
    for (const auto& [list, listName] : lists) {
        for (const Page& page : pages) {
            // A closed list is the same widget whichever stock list it opens.
            if (list == List::Closed && page.stockList != StockList::Best) continue;
            if (list == List::Filtered && page.stockList == StockList::PlainCombo) continue;  // it has no filter
            AddCase(std::string("Page") + page.name + listName, [page, list = list](benchmark::State& state) {
                PageFrames(state, page.sandbox(), list, page.stockList);
            });
        }
    }
}

}  // namespace bench
