#pragma once
// The simulated game: two teams of player records, the local player, the
// maximum team size, and the game's table of names (keys among them).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pluginsdk/HostServices.h"

namespace host {

struct PlayerRecord {
    pluginsdk::ObjectAddress address;
    std::string name;
    std::uint8_t team;  // 0 blue, 1 orange
};

class Match {
public:
    Match();

    // A new game: the local player on blue with teamSize - 1 teammates and a
    // full orange team. teamSize may be 0 or less; the game then holds only
    // the local player.
    void Start(int teamSize);
    // The match is over: the players stay in the game until the next Start
    // or Stop, but no more goals are scored and it does not end again.
    void End() { over_ = true; }
    bool Over() const { return over_; }
    // Leaves the game: no game state, no player records.
    void Stop();
    bool InGame() const { return gameState_ != 0; }

    bool AddPlayer(const std::string& name, std::uint8_t team);
    bool RemovePlayer(const std::string& name);
    void SetMaxTeamSize(int size) { maxTeamSize_ = size; }

    const std::vector<PlayerRecord>& Players() const { return players_; }
    int MaxTeamSize() const { return maxTeamSize_; }
    int Score(int team) const { return score_[team & 1]; }
    void AddGoal(int team) { ++score_[team & 1]; }
    int TeamCount(std::uint8_t team) const;
    std::string LocalPlayerName() const { return localName_; }

    // What the game answers a plugin. Inline and without a search, from
    // answers kept ready: a replay-start handler asks a dozen of them.
    static constexpr pluginsdk::ObjectAddress kGameState = 0x1000;
    static constexpr pluginsdk::ObjectAddress kLocalController = 0x2000;
    pluginsdk::ObjectAddress LocalPlayerController() const { return kLocalController; }
    pluginsdk::ObjectAddress CurrentGameState() const { return gameState_; }
    pluginsdk::ObjectAddress ControllerPri(pluginsdk::ObjectAddress controller) const
    {
        return controller == kLocalController ? localAddress_ : 0;
    }
    std::uint8_t PriTeamNum(pluginsdk::ObjectAddress pri) const
    {
        // Player addresses are handed out in steps, never twice: the step's
        // number finds the player's team at once.
        const pluginsdk::ObjectAddress step = (pri - kFirstPlayerAddress) / kPlayerAddressStep;
        if (pri < kFirstPlayerAddress || pri % kPlayerAddressStep != 0 || step >= teamOfStep_.size()) return 0;
        const std::int16_t team = teamOfStep_[step];
        return team == kNoPlayer ? 0 : static_cast<std::uint8_t>(team);
    }
    int PriCount(pluginsdk::ObjectAddress gameState) const
    {
        return gameState != 0 && gameState == gameState_ ? static_cast<int>(players_.size()) : 0;
    }
    pluginsdk::ObjectAddress PriAt(pluginsdk::ObjectAddress gameState, int index) const
    {
        if (index < 0 || index >= PriCount(gameState)) return 0;
        return players_[static_cast<std::size_t>(index)].address;
    }
    int MaxTeamSize(pluginsdk::ObjectAddress gameState) const
    {
        return gameState != 0 && gameState == gameState_ ? maxTeamSize_ : 0;
    }

    // The game's name table.
    std::string NameAt(int index) const;
    std::optional<int> IndexOfName(const std::string& name) const;
    bool IsKeyName(const std::string& name) const;
    // Adds a key name to the table (for keys a particular game build knows).
    void AddKeyName(const std::string& name);

    static constexpr pluginsdk::ObjectAddress kViewportClient = 0x7000;

private:
    static constexpr pluginsdk::ObjectAddress kFirstPlayerAddress = 0x10000;
    static constexpr pluginsdk::ObjectAddress kPlayerAddressStep = 0x100;
    static constexpr std::int16_t kNoPlayer = -1;
    // Forgets every player: their addresses answer nothing from now on.
    void ForgetPlayers();

    std::vector<PlayerRecord> players_;
    std::string localName_ = "You";
    pluginsdk::ObjectAddress localAddress_ = 0;  // the local player's record, 0 while absent
    pluginsdk::ObjectAddress gameState_ = 0;
    pluginsdk::ObjectAddress nextAddress_ = kFirstPlayerAddress;
    // The team of the player given each address step, kNoPlayer once the
    // player left: two bytes a player ever added.
    std::vector<std::int16_t> teamOfStep_;
    int maxTeamSize_ = 0;
    bool over_ = false;
    int score_[2] = {0, 0};
    std::vector<std::string> names_;
    int firstKeyName_ = 0;
};

}  // namespace host
