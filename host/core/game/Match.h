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

    // What the game answers a plugin.
    pluginsdk::ObjectAddress LocalPlayerController() const;
    pluginsdk::ObjectAddress CurrentGameState() const { return gameState_; }
    pluginsdk::ObjectAddress ControllerPri(pluginsdk::ObjectAddress controller) const;
    std::uint8_t PriTeamNum(pluginsdk::ObjectAddress pri) const;
    int PriCount(pluginsdk::ObjectAddress gameState) const;
    pluginsdk::ObjectAddress PriAt(pluginsdk::ObjectAddress gameState, int index) const;
    int MaxTeamSize(pluginsdk::ObjectAddress gameState) const;

    // The game's name table.
    std::string NameAt(int index) const;
    std::optional<int> IndexOfName(const std::string& name) const;
    bool IsKeyName(const std::string& name) const;
    // Adds a key name to the table (for keys a particular game build knows).
    void AddKeyName(const std::string& name);

    static constexpr pluginsdk::ObjectAddress kViewportClient = 0x7000;

private:
    const PlayerRecord* Find(pluginsdk::ObjectAddress address) const;

    std::vector<PlayerRecord> players_;
    std::string localName_ = "You";
    pluginsdk::ObjectAddress localAddress_ = 0;  // the local player's record, 0 while absent
    pluginsdk::ObjectAddress gameState_ = 0;
    pluginsdk::ObjectAddress nextAddress_ = 0x10000;
    int maxTeamSize_ = 0;
    bool over_ = false;
    int score_[2] = {0, 0};
    std::vector<std::string> names_;
    int firstKeyName_ = 0;
};

}  // namespace host
