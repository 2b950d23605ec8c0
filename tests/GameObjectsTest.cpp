// What a module's handles to the game's objects read when kept past the
// moment that gave them: the game's objects stay where they are, so a kept
// handle reads what the game holds now (zero for what it is done with) and
// never memory the game has let go. Run under the address sanitizer, a read
// of freed or moved memory fails these tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Console.h"
#include "DeferredCalls.h"
#include "EventHooks.h"
#include "Game.h"
#include "ImageStore.h"
#include "Match.h"
#include "ModuleFaults.h"
#include "ModuleServices.h"
#include "Record.h"
#include "ModuleSession.h"
#include "pluginsdk/GameObjectWrappers.h"
#include "pluginsdk/GameWrapper.h"

namespace {

class GameObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        match.Start(3);
        game = session->Wrapper();
    }

    // The team of each player the kept list names, in order.
    std::string Teams(const ArrayWrapper<PriWrapper>& players)
    {
        std::string teams;
        for (int i = 0; i < players.Count(); ++i) teams += std::to_string(players.Get(i).GetTeamNum());
        return teams;
    }

    // The rooms a module's services stand on, built alone.
    host::Record record;
    host::ModuleFaults faults{record};
    host::Console console{record, faults};
    host::EventHooks hooks{faults};
    host::DeferredCalls deferred{faults};
    host::ImageStore images{".", record};
    host::Match match;
    host::Game gameRoom{match, hooks, deferred, record, host::GameOptions{}};
    host::HostCounters counters;
    host::ModuleServices services{record, faults, hooks, console, deferred, images, gameRoom, match, counters};
    std::shared_ptr<host::ModuleSession> session = std::make_shared<host::ModuleSession>(services, 1, "probe");
    GameWrapper* game = nullptr;
};

TEST_F(GameObjects, KeptHandlesReadTheGameAsItIsNow)
{
    PlayerControllerWrapper controller = game->GetPlayerController();
    ServerWrapper gameState = game->GetCurrentGameState();
    ArrayWrapper<PriWrapper> players = gameState.GetPRIs();
    PriWrapper orange = players.Get(3);
    ASSERT_EQ(Teams(players), "000111");
    EXPECT_EQ(orange.GetTeamNum(), 1);
    EXPECT_EQ(gameState.GetMaxTeamSize(), 3);

    // Enough players join for the game's list to move elsewhere.
    for (int i = 0; i < 200; ++i) match.AddPlayer("Late" + std::to_string(i), 1);
    EXPECT_EQ(players.Count(), 206);
    EXPECT_EQ(players.Get(205).GetTeamNum(), 1);

    match.RemovePlayer("Orange1");
    EXPECT_EQ(orange.GetTeamNum(), 0) << "a player who left";
    EXPECT_EQ(players.Count(), 205);

    match.RemovePlayer("You");
    EXPECT_TRUE(controller.GetPRI().IsNull()) << "the local player left";

    match.Stop();
    EXPECT_TRUE(game->GetCurrentGameState().IsNull());
    EXPECT_EQ(players.Count(), 0);
    EXPECT_TRUE(players.Get(0).IsNull());
    EXPECT_EQ(gameState.GetMaxTeamSize(), 0);
    EXPECT_TRUE(controller.GetPRI().IsNull());

    // Every match's game state is at the same address: the kept handle reads
    // the new match, while the players of the old one stay gone.
    match.Start(2);
    EXPECT_EQ(game->GetCurrentGameState().memory_address(), gameState.memory_address());
    EXPECT_EQ(Teams(players), "0011");
    EXPECT_EQ(gameState.GetMaxTeamSize(), 2);
    EXPECT_EQ(orange.GetTeamNum(), 0);
    EXPECT_NE(players.Get(2).memory_address(), orange.memory_address()) << "no address is handed out twice";
    EXPECT_EQ(controller.GetPRI().memory_address(), players.Get(0).memory_address());
}

TEST_F(GameObjects, AnUnloadedModulesServiceHandsOutNothing)
{
    session->Detach();
    EXPECT_TRUE(game->GetPlayerController().IsNull());
    EXPECT_TRUE(game->GetCurrentGameState().IsNull());
    EXPECT_EQ(game->GetCurrentGameState().GetPRIs().Count(), 0);
}

}  // namespace
